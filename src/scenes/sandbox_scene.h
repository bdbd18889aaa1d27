// "Sandbox": a tiny scene of spinning markers that exercises the frame loop without game rules.
#pragma once

namespace kv {
class Scene;
}

namespace scenes {
void buildSandbox(kv::Scene& scene);
}

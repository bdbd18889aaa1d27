// One half of a deliberate clash: a plain struct named kv::Picture.
#include <vector>

namespace kv {
struct Picture {
    int width = 0;
    std::vector<unsigned char> rgba;
};
}  // namespace kv

int widthOf(const kv::Picture& picture) {
    return picture.width + static_cast<int>(picture.rgba.size());
}

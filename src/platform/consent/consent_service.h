// The local consent service: consent-information updates, the consent form and the player's
// answer, with its callbacks on a thread of its own, timed on the engine's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/consent/consent_record.h"
#include "platform/consent/consent_types.h"
#include "platform/core/object.h"
#include "platform/core/random.h"

namespace kv {
class Engine;
class ClockedWorker;
class GameObject;
}  // namespace kv

namespace kv::consent {

class ConsentService;

struct ConsentConfig {
    ConsentRegion region = ConsentRegion::Required;
    // The file that keeps the player's answer ("" keeps it for the session only).
    std::string recordPath;
    uint64_t seed = 1;
    // Whether the device reaches the network; updates fail with a network error when it does not.
    std::function<bool()> online;
};

// How long the service takes, in seconds of the engine's unscaled clock.
struct ConsentTimings {
    double updateMin = 0.3, updateMax = 0.9;
    double loadMin = 0.2, loadMax = 0.6;
    double dismissed = 0.15;
};

using UpdateCallback = std::function<void(const FormError* error)>;
using DismissCallback = std::function<void(const FormError* error)>;

// One loaded form. It can be shown once; load another for the next showing.
class ConsentForm {
  public:
    // Main loop. Puts the form over everything; `dismissed` is called (on the service's thread)
    // once the player has answered it or closed it. A form already used, or another form still
    // on screen, reports an error through `dismissed` instead.
    void show(DismissCallback dismissed);
    bool used() const { return used_; }

  private:
    friend class ConsentService;
    explicit ConsentForm(ConsentService& service) : service_(&service) {}
    ConsentService* service_;
    bool used_ = false;
};

using LoadCallback = std::function<void(std::shared_ptr<ConsentForm> form, const FormError* error)>;

// Every callback runs on the service's thread, never inside the call that caused it: game code
// hands what it needs to the main loop itself. Calls into the service are made on the main loop;
// the status and form availability may be read from any thread.
class ConsentService {
  public:
    ConsentService(Engine& engine, ConsentConfig config);
    ~ConsentService();
    ConsentService(const ConsentService&) = delete;
    ConsentService& operator=(const ConsentService&) = delete;

    // Adds a service to the engine's services and returns it.
    static ConsentService& install(Engine& engine, ConsentConfig config);
    // The service in the engine's services; nullptr when none was installed.
    static ConsentService* of(Engine& engine);

    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters, UpdateCallback done);
    ConsentStatus consentStatus() const { return status_.load(); }
    bool isConsentFormAvailable() const { return formAvailable_.load(); }
    void loadConsentForm(LoadCallback done);

    // The form's overlay (its root object), while one is up.
    GameObject* formOverlay() const { return overlay_.get(); }
    // The player's hand on the form (its buttons call these; so may tests).
    void answer(bool personalised);
    void closeForm();

    // This device's hashed identifier, as debug settings name test devices (32 hex digits).
    const std::string& deviceHashedId() const { return deviceId_; }
    const ConsentRecord& record() const { return record_; }
    // Forms the player has answered in this session (a close leaves the count as it was).
    int answersGiven() const { return answers_; }
    void setTimings(const ConsentTimings& timings) { timings_ = timings; }

    // For tests of the callers' error paths: the next call of `operation` fails with `message`.
    enum class Operation { Update, LoadForm, ShowForm };
    void failNext(Operation operation, std::string message);

  private:
    friend class ConsentForm;
    double draw(double low, double high);
    std::optional<FormError> takeInjected(Operation operation);
    void present(DismissCallback dismissed);
    void finish(bool answered, bool personalised);
    void buildOverlay();

    Engine& engine_;
    ConsentConfig config_;
    ConsentTimings timings_;
    ConsentRecord record_;
    std::string deviceId_;
    std::atomic<ConsentStatus> status_{ConsentStatus::Unknown};
    std::atomic<bool> formAvailable_{false};
    bool updated_ = false;  // main loop: a successful update has been asked for
    int answers_ = 0;
    kv::Random random_;
    Ref<GameObject> overlay_;
    DismissCallback dismissed_;
    std::optional<std::pair<Operation, FormError>> injected_;
    // Last: its thread stops before anything it may touch goes.
    std::unique_ptr<ClockedWorker> worker_;
};

}  // namespace kv::consent

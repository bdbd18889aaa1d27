// The local consent service: what an update finds for each region and answer, its callbacks on its
// own thread at the frame its clock reaches, the form's answers and close, and the answer's file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"

namespace kv::consent {
namespace {

// Drives the consent service through an Engine stepped by hand, a sixtieth of a second per frame.
// Service callbacks run on another thread, so each copies what it was handed and posts it to the
// engine's main loop; the test runs frames until a flag is set and only then reads the result. A
// form needs a finished update first, then a load, then a show. Answers persist through
// ConsentRecord in a folder made for each test, and the tables that reuse one path reset or
// overwrite it for each row.
constexpr double kFrame = 1.0 / 60.0;

class ConsentServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // folders; the removal below clears what an interrupted run with the same id may have
        // left.
        dir_ = std::filesystem::temp_directory_path() /
               ("kv-consent-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Names the file without creating it, so in a fresh folder the service starts with no kept
    // answer.
    std::string recordPath() const { return (dir_ / "prefs.sqlite3.consent.json").string(); }

    ConsentService& install(ConsentRegion region, bool online = true, uint64_t seed = 1) {
        ConsentConfig config;
        config.region = region;
        config.recordPath = recordPath();
        config.seed = seed;
        // Captured by value: the service may ask long after this call has returned and its
        // parameter is gone.
        config.online = [online] { return online; };
        return ConsentService::install(engine_, config);
    }

    // Runs frames until `done` holds (at most `limit`); the frame count it took.
    template <typename F>
    int runUntil(F done, int limit = 600) {
        // The condition is tested after each frame, so the smallest result is 1, and -1 means it
        // never held. The default of 600 frames is ten seconds of engine time.
        for (int frame = 1; frame <= limit; ++frame) {
            engine_.runFrame(kFrame);
            if (done()) return frame;
        }
        return -1;
    }

    std::filesystem::path dir_;
    Engine engine_;
};

// What the main loop saw of one callback.
struct Seen {
    // Set last by the posted task, after the two plain fields below. Read those only once this is
    // true.
    std::atomic<bool> arrived{false};
    std::optional<FormError> error;
    std::thread::id thread;
};

// Both `engine` and `seen` are held by reference until the answer has gone through the main loop,
// so they must outlive it; callers run frames until `seen.arrived`.
void requestUpdate(Engine& engine, ConsentService& service, Seen& seen,
                   ConsentRequestParameters parameters = {}) {
    service.requestConsentInfoUpdate(parameters, [&engine, &seen](const FormError* error) {
        // The error is copied here because the posted task runs later, when the pointer given to
        // the callback may no longer be valid.
        std::optional<FormError> copy;
        if (error) copy = *error;
        // Taken before the post: inside the posted task it would be the id of the thread running
        // the main loop, and the thread check would prove nothing.
        const auto thread = std::this_thread::get_id();
        engine.mainLoop().post([&seen, copy, thread] {
            seen.error = copy;
            seen.thread = thread;
            seen.arrived = true;
        });
    });
}

TEST_F(ConsentServiceTest, AnUpdateFindsTheStatusOfTheRegionAndAnyKeptAnswer) {
    struct Case {
        const char* name;
        ConsentRegion region;
        bool answeredBefore;
        bool underAge;
        ConsentStatus status;
        bool formAvailable;
    };
    // An answered player still has a form available, so the choice can be changed later. The
    // under-age tag outweighs the region: Required becomes NotRequired, with no form.
    const Case cases[] = {
        {"fresh player where consent is law", ConsentRegion::Required, false, false, ConsentStatus::Required,
         true},
        {"answered in an earlier session", ConsentRegion::Required, true, false, ConsentStatus::Obtained,
         true},
        {"outside the law's reach", ConsentRegion::NotRequired, false, false, ConsentStatus::NotRequired,
         false},
        {"under the age of consent", ConsentRegion::Required, false, true, ConsentStatus::NotRequired, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(recordPath());
        if (c.answeredBefore) ConsentRecord(recordPath()).store({true});
        // Each row has its own engine and service, so no status is carried over from the row
        // before; the fixture's engine stays idle.
        Engine engine;
        ConsentConfig config;
        config.region = c.region;
        config.recordPath = recordPath();
        ConsentService& service = ConsentService::install(engine, config);
        // Before any update a kept answer already counts as Obtained; without one the status is
        // Unknown, whatever the region.
        EXPECT_EQ(service.consentStatus(),
                  c.answeredBefore ? ConsentStatus::Obtained : ConsentStatus::Unknown);
        Seen seen;
        ConsentRequestParameters parameters;
        parameters.tagForUnderAgeOfConsent = c.underAge;
        requestUpdate(engine, service, seen, parameters);
        // At most 120 frames, two seconds of engine time, so a lost callback fails the assertion
        // below instead of hanging the test.
        for (int i = 0; i < 120 && !seen.arrived; ++i) engine.runFrame(kFrame);
        ASSERT_TRUE(seen.arrived);
        EXPECT_FALSE(seen.error);
        EXPECT_EQ(service.consentStatus(), c.status);
        EXPECT_EQ(service.isConsentFormAvailable(), c.formAvailable);
    }
}

TEST_F(ConsentServiceTest, FailedUpdatesSayWhyAndChangeNothing) {
    struct Case {
        const char* name;
        ConsentRegion region;
        bool online;
        const char* says;
    };
    // Each row has a single cause of failure: the first is online in the failing region, the
    // second is offline in a region that otherwise succeeds.
    const Case cases[] = {
        {"the service steered to fail", ConsentRegion::Error, true, "internal error"},
        {"no network", ConsentRegion::Required, false, "network is unreachable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ConsentConfig config;
        config.region = c.region;
        config.online = [online = c.online] { return online; };
        ConsentService& service = ConsentService::install(engine, config);
        Seen seen;
        requestUpdate(engine, service, seen);
        for (int i = 0; i < 120 && !seen.arrived; ++i) engine.runFrame(kFrame);
        ASSERT_TRUE(seen.arrived);
        ASSERT_TRUE(seen.error);
        EXPECT_NE(seen.error->message.find(c.says), std::string::npos) << seen.error->message;
        EXPECT_EQ(service.consentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(service.isConsentFormAvailable());
    }
}

TEST_F(ConsentServiceTest, CallbacksComeFromTheServicesThreadAtTheFrameItsClockReachesWhateverTheMachine) {
    std::vector<int> arrivals;
    for (int run = 0; run < 3; ++run) {
        Engine engine;
        // Filled by position, so the values follow the field order of ConsentConfig. The seed is
        // the same 7 in each run, which is what makes the three arrival frames comparable.
        ConsentService& service = ConsentService::install(engine, {ConsentRegion::Required, "", 7, {}});
        Seen seen;
        requestUpdate(engine, service, seen);
        EXPECT_FALSE(seen.arrived) << "never inside the call that asked";
        int frame = 0;
        while (!seen.arrived && frame < 600) {
            engine.runFrame(kFrame);
            ++frame;
            // A busy main thread must not change which frame the answer lands in.
            if (run == 1) std::this_thread::yield();
        }
        EXPECT_NE(seen.thread, std::this_thread::get_id());
        arrivals.push_back(frame);
    }
    EXPECT_EQ(arrivals[0], arrivals[1]);
    EXPECT_EQ(arrivals[1], arrivals[2]);
    EXPECT_GT(arrivals[0], 1) << "an update takes a while";
}

// Loads a form after a successful update; the form the main loop received.
std::shared_ptr<ConsentForm> loadForm(Engine& engine, ConsentService& service,
                                      std::optional<FormError>* error = nullptr) {
    // The callback and its posted task write to these locals by reference, so the answer has to
    // arrive in the loop below before this function returns.
    std::shared_ptr<ConsentForm> loaded;
    std::atomic<bool> arrived{false};
    std::optional<FormError> failure;
    service.loadConsentForm([&](std::shared_ptr<ConsentForm> form, const FormError* e) {
        std::optional<FormError> copy;
        if (e) copy = *e;
        // `form` is captured by value, so the task shares ownership and the form lives on after
        // the service's callback returns.
        engine.mainLoop().post([&, form, copy] {
            loaded = form;
            failure = copy;
            arrived = true;
        });
    });
    for (int i = 0; i < 120 && !arrived; ++i) engine.runFrame(kFrame);
    EXPECT_TRUE(arrived);
    // Also written on success, where it clears an error left by an earlier call.
    if (error) *error = failure;
    return loaded;
}

// Walks the overlay's tree with an explicit stack, last child first, and stops at the first object
// of that name. Null when no object has the name or the one found carries no Button.
Button* buttonNamed(GameObject& overlay, const char* name) {
    GameObject* found = nullptr;
    std::vector<GameObject*> stack{&overlay};
    while (!stack.empty() && !found) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->name() == name) found = o;
        for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
    return found ? found->getComponent<Button>() : nullptr;
}

// The same call is refused for two different reasons: first because no update has run, then, after
// a successful one, because the region needs no form.
TEST_F(ConsentServiceTest, AFormAskedForBeforeAnUpdateOrWhereNoneIsNeededIsRefused) {
    ConsentService& service = install(ConsentRegion::NotRequired);
    std::optional<FormError> error;
    EXPECT_FALSE(loadForm(engine_, service, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("not been updated"), std::string::npos) << error->message;
    Seen seen;
    requestUpdate(engine_, service, seen);
    runUntil([&] { return seen.arrived.load(); });
    EXPECT_FALSE(loadForm(engine_, service, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("No consent form is available"), std::string::npos) << error->message;
}

TEST_F(ConsentServiceTest, TheFormsAnswersAndItsClose) {
    struct Case {
        const char* button;
        ConsentStatus after;
        std::optional<bool> kept;  // the answer in the file, if any
    };
    // Refusing is an answer too: it gives Obtained with false in the file. Only closing leaves the
    // status at Required and nothing kept, which is why `kept` tells false from nullopt.
    const Case cases[] = {
        {"ConsentButton", ConsentStatus::Obtained, true},
        {"DoNotConsentButton", ConsentStatus::Obtained, false},
        {"CloseButton", ConsentStatus::Required, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::filesystem::remove(recordPath());
        Engine engine;
        ConsentConfig config;
        config.recordPath = recordPath();
        ConsentService& service = ConsentService::install(engine, config);
        Seen seen;
        requestUpdate(engine, service, seen);
        for (int i = 0; i < 120 && !seen.arrived; ++i) engine.runFrame(kFrame);
        std::shared_ptr<ConsentForm> form = loadForm(engine, service);
        ASSERT_TRUE(form);

        std::atomic<bool> dismissed{false};
        // Starts as true so that only a callback without an error can make the check below pass.
        bool dismissedWithError = true;
        form->show([&](const FormError* error) {
            const bool failed = error != nullptr;
            engine.mainLoop().post([&, failed] {
                dismissedWithError = failed;
                dismissed = true;
            });
        });
        engine.runFrame(kFrame);
        ASSERT_TRUE(service.formOverlay());
        Button* pressed = buttonNamed(*service.formOverlay(), c.button);
        ASSERT_TRUE(pressed);
        pressed->click();
        for (int i = 0; i < 60 && !dismissed; ++i) engine.runFrame(kFrame);
        ASSERT_TRUE(dismissed);
        EXPECT_FALSE(dismissedWithError);
        EXPECT_FALSE(service.formOverlay()) << "the form leaves the screen";
        EXPECT_EQ(service.consentStatus(), c.after);
        // Read back from disk through a new record, so the check does not depend on what the
        // service holds in memory.
        ConsentRecord reread(recordPath());
        EXPECT_EQ(reread.decision().has_value(), c.kept.has_value());
        // The expectation above does not stop the test, so both sides are checked before they are
        // dereferenced.
        if (c.kept && reread.decision()) {
            EXPECT_EQ(reread.decision()->personalised, *c.kept);
        }

        // A form is good for one showing.
        std::atomic<bool> refused{false};
        // `refused` turns true only if this second callback brings an error; the overlay must stay
        // away as well.
        form->show([&](const FormError* error) {
            const bool failed = error != nullptr;
            engine.mainLoop().post([&, failed] { refused = failed; });
        });
        for (int i = 0; i < 10; ++i) engine.runFrame(kFrame);
        EXPECT_TRUE(refused);
        EXPECT_FALSE(service.formOverlay());
    }
}

TEST_F(ConsentServiceTest, ADamagedAnswerFileIsReportedAndThePlayerIsAskedAgain) {
    for (const char* content :
         {"not json", "{\"version\": 1}", "{\"version\": 2, \"personalised\": true}",
          "{\"version\": 1, \"personalised\": \"yes\"}", "{\"version\": \"1\", \"personalised\": true}",
          "{\"version\": 1.5, \"personalised\": true}", "{\"version\": [1], \"personalised\": true}", "null",
          "[1]", "\"text\"", "{\"version\": 1, \"personalised\": [[[[[[[[[[[[true]]]]]]]]]]]]}", ""}) {
        SCOPED_TRACE(content);
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the record opens it. It also overwrites the valid answer stored by the previous
        // row.
        std::ofstream(recordPath()) << content;
        // Must exist before the record is built, since the one expected line is logged while the
        // file is read.
        log::Capture capture;
        ConsentRecord record(recordPath());
        EXPECT_FALSE(record.decision());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.texts()[0].find(recordPath()), std::string::npos);
        EXPECT_TRUE(record.store({false}));
        EXPECT_TRUE(ConsentRecord(recordPath()).decision()) << "the next answer replaces it";
    }
}

// Whatever stands at the record's name: never waited on, never read past a small bound.
TEST_F(ConsentServiceTest, AnAnswerFileThatIsNoFileIsReportedOnceAndThePlayerIsAskedAgain) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    } cases[] = {
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "a FIFO, not a regular file"},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "a device, not a regular file"},
        {"loop", [](const std::string& p) { fs::create_symlink(p, p); }, "a loop of symbolic links"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "a folder, not a regular file"},
        {"huge",
         [](const std::string& p) {
             // Creates an empty file, then stretches it to 3 GiB, which most file systems store
             // without writing the data. The cast matters: 3 << 30 is 3,221,225,472, too large for
             // a 32-bit int.
             std::ofstream{p};
             fs::resize_file(p, uintmax_t(3) << 30);
         },
         "larger than 4 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a folder as well as a file, and a symbolic link itself rather than its target,
        // so each kind of entry can be cleared the same way.
        fs::remove_all(recordPath());
        c.make(recordPath());
        log::Capture capture;
        EXPECT_FALSE(ConsentRecord(recordPath()).decision());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.texts()[0].find(c.reason), std::string::npos) << capture.texts()[0];
        fs::remove_all(recordPath());
    }
}

}  // namespace
}  // namespace kv::consent

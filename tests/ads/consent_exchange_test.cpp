// The consent exchange of the launch scene over the local consent service: the form shown while
// consent is required (again after a close), nothing shown where it is not, and each of the
// service's three answers failing ends the exchange with one error line.
#include <gtest/gtest.h>

#include "ads/GDPRS.h"
#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

using kv::consent::ConsentRegion;
using kv::consent::ConsentService;
using kv::consent::ConsentStatus;

// Installs the consent service into a fresh engine, loads a launch scene holding one GDPRS
// component, then steps frames at 60 a second until the form is up or time runs out. The tests act
// on the same service between those steps: they arm a failure, close the form or answer it. A
// failure has to be armed between construction and start(), because start() loads the scene that
// begins the exchange.
struct Exchange {
    kv::Engine engine;
    ConsentService* service = nullptr;

    explicit Exchange(ConsentRegion region) {
        kv::consent::ConsentConfig config;
        config.region = region;
        service = &ConsentService::install(engine, config);
    }
    void start() {
        engine.registerScene("Launch",
                             [](kv::Scene& scene) { scene.createObject("GDPRS")->addComponent<GDPRS>(); });
        engine.loadSceneNow("Launch");
    }
    // Runs up to `seconds` of frames, stopping early once the form is up.
    bool formShowsWithin(double seconds) {
        // 5.0 seconds become 300 frames; a fraction of a frame is cut off.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.runFrame(1.0 / 60.0);
            // Looked at only after a frame has run, so a form already up on entry still costs one
            // frame.
            if (service->formOverlay()) return true;
        }
        return false;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.runFrame(1.0 / 60.0);
    }
};

// Copies the texts of the error lines in capture order; lines of other levels are left out, so an
// empty result does not mean an empty log.
std::vector<std::string> errorLines(const kv::log::Capture& capture) {
    std::vector<std::string> errors;
    for (const kv::log::Line& line : capture.lines())
        if (line.level == kv::log::Level::Error) errors.push_back(line.text);
    return errors;
}

TEST(ConsentExchange, TheFormShowsWhileConsentIsRequiredAndComesBackAfterAClose) {
    kv::log::Capture capture;
    Exchange exchange(ConsentRegion::Required);
    exchange.start();
    // Fatal on failure, since closing a form makes sense only once one is up.
    ASSERT_TRUE(exchange.formShowsWithin(5.0));
    exchange.service->closeForm();
    EXPECT_EQ(exchange.service->consentStatus(), ConsentStatus::Required);
    ASSERT_TRUE(exchange.formShowsWithin(5.0)) << "a form closed without an answer is shown again";
    exchange.service->answer(true);
    EXPECT_FALSE(exchange.formShowsWithin(5.0)) << "once answered the fresh form stays loaded, not shown";
    EXPECT_EQ(exchange.service->consentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(errorLines(capture).empty());
}

TEST(ConsentExchange, WhereNoConsentIsNeededNothingIsShown) {
    kv::log::Capture capture;
    Exchange exchange(ConsentRegion::NotRequired);
    exchange.start();
    // False comes back only after all 300 frames, so the whole five seconds are covered.
    EXPECT_FALSE(exchange.formShowsWithin(5.0));
    EXPECT_EQ(exchange.service->consentStatus(), ConsentStatus::NotRequired);
    EXPECT_TRUE(errorLines(capture).empty());
}

TEST(ConsentExchange, AFailingAnswerEndsTheExchangeWithOneErrorLine) {
    struct Case {
        const char* name;
        ConsentService::Operation failing;
    };
    const Case cases[] = {
        {"consent information update", ConsentService::Operation::Update},
        {"form load", ConsentService::Operation::LoadForm},
        {"form show", ConsentService::Operation::ShowForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::log::Capture capture;
        // A new engine and service for each case, so an armed failure cannot carry over into the
        // next.
        Exchange exchange(ConsentRegion::Required);
        exchange.service->failNext(c.failing, std::string("the ") + c.name + " broke");
        exchange.start();
        EXPECT_FALSE(exchange.formShowsWithin(5.0));
        // Comparing whole vectors also refuses a second error or a changed text: the form load
        // case must give exactly "the form load broke".
        EXPECT_EQ(errorLines(capture), std::vector<std::string>{std::string("the ") + c.name + " broke"});
    }
}

TEST(ConsentExchange, AnAnswerArrivingAfterItsSceneHasGoneIsDropped) {
    kv::log::Capture capture;
    Exchange exchange(ConsentRegion::Required);
    exchange.start();
    // An empty scene, so no second GDPRS starts an exchange of its own.
    exchange.engine.registerScene("Next", [](kv::Scene&) {});
    // Just one frame: running until the answer came would test the ordinary exchange instead.
    exchange.engine.runFrame(1.0 / 60.0);
    exchange.engine.loadSceneNow("Next");  // before the update's answer comes back
    EXPECT_FALSE(exchange.formShowsWithin(5.0));
    EXPECT_TRUE(errorLines(capture).empty());
}

}  // namespace

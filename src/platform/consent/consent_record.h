// The player's answer to the consent form, kept in a small file of the service's own.
#pragma once

#include <optional>
#include <string>

namespace kv::consent {

struct ConsentDecision {
    bool personalised = false;  // the player allowed personalised adverts
};

// A missing path keeps the decision for this session only. A file that cannot be read or is not
// a decision is reported once and counts as no decision (the player is asked again); it is
// replaced at the next answer.
class ConsentRecord {
  public:
    explicit ConsentRecord(std::string path);

    const std::string& path() const { return path_; }
    const std::optional<ConsentDecision>& decision() const { return decision_; }
    // Replaces the file atomically (a temporary file renamed over it). False, with a log line,
    // when it cannot be written; the decision still holds for the session.
    bool store(ConsentDecision decision);
    // Forgets the decision and removes the file.
    void reset();

    // The file kept next to a preference store at `prefsPath` ("" when the store has no file).
    static std::string besidePrefs(const std::string& prefsPath);

  private:
    std::string path_;
    std::optional<ConsentDecision> decision_;
};

}  // namespace kv::consent

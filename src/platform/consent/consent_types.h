// The values the consent service talks in: statuses, request parameters, errors and how it is steered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::consent {

// Unknown until the first successful update (or a decision kept from an earlier session);
// Required while a form must be shown; Obtained once the player has answered one.
enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
std::string_view statusName(ConsentStatus status);  // "unknown", "required", "not-required", "obtained"

enum class DebugGeography { Disabled, EEA, NotEEA };

// Debug settings act only on a device whose hashed identifier is in the list.
struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int code = 0;
    std::string message;
};

// Where the player is, as far as the service is concerned (--consent).
enum class ConsentRegion {
    Required,     // consent law applies: a form is required until the player answers it
    NotRequired,  // no form needed
    Error,        // every update fails
};

}  // namespace kv::consent

// Local date and time, behind an interface so that tests can set the day.
#pragma once

#include <string>

namespace kv {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    // "yyyy-MM-dd"
    std::string dateString() const;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock : public Clock {
  public:
    LocalDateTime now() const override;
};

class FixedClock : public Clock {
  public:
    explicit FixedClock(LocalDateTime at = {}) : at_(at) {}
    void set(LocalDateTime at) { at_ = at; }
    LocalDateTime now() const override { return at_; }

  private:
    LocalDateTime at_;
};

}  // namespace kv

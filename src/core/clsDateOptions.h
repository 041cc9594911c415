/*
 * Keeps two options as plain in-memory values behind same-named getter and setter overloads; a
 * setter stores its value unchecked, negative days included.
 */
#pragma once

// The logged-in account's diary-opening and goal look-ahead options.
class clsDateOptions {
public:
    bool AutoOpenTodayForEdit() const { return autoOpenTodayForEdit_; }
    void AutoOpenTodayForEdit(bool v) { autoOpenTodayForEdit_ = v; }
    long GoalsAheadDays() const { return goalsAheadDays_; }
    void GoalsAheadDays(long v) { goalsAheadDays_ = v; }

private:
    bool autoOpenTodayForEdit_ = false;
    long goalsAheadDays_ = 0;
};

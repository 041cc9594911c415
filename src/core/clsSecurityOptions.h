#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The logged-in account's password, failsafe question and idle-lock options.
class clsSecurityOptions {
public:
    // The last successful log-in before this one; today when never set.
    QDate LastDateSuccess() const;
    void LastDateSuccess(std::optional<QDate> v) { lastDateSuccess_ = v; }

    bool FailSafeUse() const { return failSafeUse_; }
    void FailSafeUse(bool v) { failSafeUse_ = v; }
    bool PasswordsRequired() const { return passwordsRequired_; }
    void PasswordsRequired(bool v) { passwordsRequired_ = v; }
    QString FailSafeAnswer() const { return failSafeAnswer_; }
    void FailSafeAnswer(const QString& v) { failSafeAnswer_ = v; }
    QString FailSafeQuestion() const { return failSafeQuestion_; }
    void FailSafeQuestion(const QString& v) { failSafeQuestion_ = v; }
    // The longest failsafe question an account keeps: the question boxes
    // of the new-account wizard and of Options hold to it.
    static constexpr int kMaxFailSafeQuestion = 255;
    bool MinimizeToTaskbar() const { return minimizeToTaskbar_; }
    void MinimizeToTaskbar(bool v) { minimizeToTaskbar_ = v; }
    bool LatchEnabled() const { return latchEnabled_; }
    void LatchEnabled(bool v) { latchEnabled_ = v; }
    bool LatchPassbackRequired() const { return latchPassbackRequired_; }
    void LatchPassbackRequired(bool v) { latchPassbackRequired_ = v; }
    long LatchTimeout() const { return latchTimeout_; }
    void LatchTimeout(long v) { latchTimeout_ = v; }
    // The password as stored; setting it also says whether one is required.
    QString Password() const { return password_; }
    void Password(const QString& v)
    {
        password_ = v;
        passwordsRequired_ = !v.isEmpty();
    }
    bool LatchOnMinimize() const { return latchOnMinimize_; }
    void LatchOnMinimize(bool v) { latchOnMinimize_ = v; }

private:
    std::optional<QDate> lastDateSuccess_;
    bool failSafeUse_ = false;
    bool passwordsRequired_ = false;
    QString failSafeAnswer_;
    QString failSafeQuestion_;
    bool minimizeToTaskbar_ = false;
    bool latchEnabled_ = false;
    bool latchPassbackRequired_ = false;
    long latchTimeout_ = 0;
    QString password_;
    bool latchOnMinimize_ = false;
};

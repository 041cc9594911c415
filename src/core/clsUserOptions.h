#pragma once

// The logged-in account's general options.
class clsUserOptions {
public:
    bool UseSystemSounds() const { return useSystemSounds_; }
    void UseSystemSounds(bool value) { useSystemSounds_ = value; }

private:
    bool useSystemSounds_ = false;
};

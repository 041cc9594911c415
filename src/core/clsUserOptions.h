#pragma once

#include <QString>

// The logged-in account's identity, general options, last folders and
// splitter positions. A plain store: the log-in fills it, the log-out writes
// it back.
class clsUserOptions {
public:
    bool SplitHoldIs() const { return splitHold_; }
    void SplitHoldIs(bool v) { splitHold_ = v; }

    // Normalised when read: "N/A" becomes empty, a bare file name is looked
    // for in the program's Textures folder, a missing file becomes empty.
    QString BackgroundPicture();
    void BackgroundPicture(const QString& v) { backgroundPicture_ = v; }

    bool AutoCorrectText() const { return autoCorrectText_; }
    void AutoCorrectText(bool v) { autoCorrectText_ = v; }
    long SelHangingIndent() const { return selHangingIndent_; }
    void SelHangingIndent(long v) { selHangingIndent_ = v; }
    long DefaultBackColor() const { return defaultBackColor_; }
    void DefaultBackColor(long v) { defaultBackColor_ = v; }
    bool UseSystemSounds() const { return useSystemSounds_; }
    void UseSystemSounds(bool v) { useSystemSounds_ = v; }
    bool EnableSounds() const { return enableSounds_; }
    void EnableSounds(bool v) { enableSounds_ = v; }
    bool AutoBackup() const { return autoBackup_; }
    void AutoBackup(bool v) { autoBackup_ = v; }
    QString LastPathSave() const { return lastPathSave_; }
    void LastPathSave(const QString& v) { lastPathSave_ = v; }
    bool HotTracking() const { return hotTracking_; }
    void HotTracking(bool v) { hotTracking_ = v; }
    bool ShowIconDescriptionsSB() const { return showIconDescriptionsSB_; }
    void ShowIconDescriptionsSB(bool v) { showIconDescriptionsSB_ = v; }
    bool ConfirmDeletes() const { return confirmDeletes_; }
    void ConfirmDeletes(bool v) { confirmDeletes_ = v; }
    long UserID() const { return userID_; }
    void UserID(long v) { userID_ = v; }
    // The account's folder of tool-bar layouts: <program folder>/Bin/<UserID>/.
    QString ToolbarPath() const;
    QString UserName() const { return userName_; }
    void UserName(const QString& v) { userName_ = v; }
    QString AliasName() const { return aliasName_; }
    void AliasName(const QString& v) { aliasName_ = v; }
    // The stored folder, else the user's documents, else the program folder.
    QString LastPathOpen() const;
    void LastPathOpen(const QString& v) { lastPathOpen_ = v; }

    // Splitter positions in twips: ignored while SplitHoldIs; 0 is stored
    // as 1; a stored value of 1 or less reads as the default position.
    long SplitOutlookV() const { return split(splitOutlookV_, 1800); }
    void SplitOutlookV(long v) { setSplit(splitOutlookV_, v); }
    long SplitFreeFormV() const { return split(splitFreeFormV_, 1800); }
    void SplitFreeFormV(long v) { setSplit(splitFreeFormV_, v); }
    long SplitDiaryH() const { return split(splitDiaryH_, 1500); }
    void SplitDiaryH(long v) { setSplit(splitDiaryH_, v); }
    long SplitPublicV() const { return split(splitPublicV_, 1800); }
    void SplitPublicV(long v) { setSplit(splitPublicV_, v); }

private:
    // A position of 1 is where 0 was stored: it reads as the default too.
    static long split(long stored, long fallback) { return stored <= 1 ? fallback : stored; }
    void setSplit(long& stored, long v)
    {
        if (splitHold_) return;
        stored = v == 0 ? 1 : v;
    }

    bool splitHold_ = false;
    QString backgroundPicture_;
    bool autoCorrectText_ = false;
    long selHangingIndent_ = 0;
    long defaultBackColor_ = 0;
    bool useSystemSounds_ = false;
    bool enableSounds_ = false;
    bool autoBackup_ = false;
    QString lastPathSave_;
    bool hotTracking_ = false;
    bool showIconDescriptionsSB_ = false;
    bool confirmDeletes_ = false;
    long userID_ = 0;
    QString userName_;
    QString aliasName_;
    QString lastPathOpen_;
    long splitOutlookV_ = 0;
    long splitFreeFormV_ = 0;
    long splitDiaryH_ = 0;
    long splitPublicV_ = 0;
};

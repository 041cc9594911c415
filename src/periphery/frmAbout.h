#pragma once

#include "platform/ui/Form.h"

#include <QList>

class QLabel;
class QPushButton;

// The about box: the program's name, version, description, the maker's
// contact lines and web address, the legal notice; plays the start-up sound
// and starts the desktop's system information tool.
class frmAbout : public ui::Form {
    Q_OBJECT
public:
    frmAbout();

    // Where the label array's elements stand.
    enum Info { InfoVersion = 0, InfoDescription = 1, InfoContact = 2, InfoDivider = 3, InfoLegal = 4 };

    QLabel* imgIcon;
    QList<QLabel*> lblInfo;
    QLabel* lblWebSite;
    QLabel* lblSoundClip;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    // Starts the system information tool the registry names; nothing
    // happens when there is none or it cannot be started.
    void StartSysInfo();
    // The value `valueName` of the key `keyName` under the root: a text as
    // it is, a number in decimal digits; another kind of value leaves
    // `keyValue` as passed. False, with `keyValue` "", when the key or value
    // is missing or the value does not fit in 1024 bytes.
    bool GetKeyValue(quint32 keyRoot, const QString& keyName, const QString& valueName, QString& keyValue);

    // "Version: " and the version, with " Build: " and the revision when the
    // revision is a number above 0.
    static QString VersionLine(const QString& version, const QString& revision);

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
};

#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <QTimer>

class QLabel;

// Shown while the main window is built after a log-in; closes itself 700 ms
// after the main window is ready.
class frmSplash : public ui::Form {
    Q_OBJECT
public:
    frmSplash();

    void ChangeStatusMessage(const QString& message);
    // What the closing timer does when it fires.
    void tmrSplash_Timer();

    QLabel* lblVersion;
    QLabel* lblStatus;
    QTimer tmrSplash;

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent* event) override;
};

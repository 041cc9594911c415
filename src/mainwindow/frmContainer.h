#pragma once

#include "platform/ui/Form.h"

// The main window. For now it opens with its caption and placement, and
// closing it ends the session.
class frmContainer : public ui::Form {
    Q_OBJECT
public:
    frmContainer();

    // Builds and shows the main window after the log-in.
    void MyInitialize();

protected:
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_Unload(bool& cancel) override;
};

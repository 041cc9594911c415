#pragma once

#include "platform/ui/Form.h"

#include <QList>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class clsQuotes;
class clsTips;
class RecordsetGridSource;
namespace ui {
class DataGrid;
struct DataGridFailure;
} // namespace ui

// "Customize Quillory Today": how many days ahead the welcome page looks for
// goals (the account's option, stored by OK), and the quotes and tips of the
// page in two grids that write to the shared store as they are edited. A
// cell typed that cannot be stored is kept in a recovery file and the user
// told why; a day count that cannot be stored stays in the window.
class frmCustomizePlumeToday : public ui::Form {
    Q_OBJECT
public:
    frmCustomizePlumeToday();
    ~frmCustomizePlumeToday() override;

    QList<QGroupBox*> fraCustomize;
    QLabel* lblCaptions0;
    QLineEdit* txtDays;
    QList<QWidget*> picBackground;
    ui::DataGrid* grdTips;
    ui::DataGrid* grdQuotes;
    QList<QPushButton*> cmdAction;
    QTimer* tmrGetData;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tmrGetData_Timer();
    void cmdAction_Click(int index);
    void GetData();
    void SetupGrids();
    void releaseStore();
    // Stores the day count typed; false, with the user told why and the
    // options as stored, when it could not be stored.
    bool StoreDays();
    // A change of the grid of quotes (or of tips) that the store refused.
    void GridRefused(bool quotes, const ui::DataGridFailure& failure);

    std::unique_ptr<clsQuotes> quotes_;
    std::unique_ptr<clsTips> tips_;
    std::unique_ptr<RecordsetGridSource> rsQuotes_;
    std::unique_ptr<RecordsetGridSource> rsTips_;
};

#pragma once

#include "core/TextKind.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The "Export" dialog: the user picks a kind of the account's data (for a
// diary, also the diary), the fields to export in their order, then a file
// type and name; the chosen rows go out as a QLX, Access, CSV or XML file.
// OK hides the dialog for the export and shows it again with its choices.
class frmImportExport : public ui::Form {
    Q_OBJECT
public:
    frmImportExport();

    // One row of the field table: what the user sees and what is selected.
    struct FieldRow {
        QString caption;
        QString field;
        TextKind kind;  // the column's: rich (its RTF) or plain text
    };
    // Rows 1 to 32 of the field table (row 0 stays empty).
    static std::vector<FieldRow> FieldTable();
    // A data type: its item text, its table (empty for the two diary
    // types), its rows of the field table and whether only the account's
    // own rows are exported.
    struct DataType {
        QString name;
        QString table;
        int firstRow;
        int lastRow;
        bool ownRowsOnly;
    };
    static const std::vector<DataType>& DataTypes();
    // The format code of the Save dialog's filter (1 to 4). The dialog
    // gives the name the filter's ending, in lower case, when it does not
    // end with it in any case.
    static long FormatOfFilter(int filterIndex);
    static const QString kExportFilter;

    QGroupBox* fraExport = nullptr;
    std::array<QLabel*, 3> lblCaptions{};
    QComboBox* cboDataType = nullptr;
    QLabel* lblDiary = nullptr;
    QComboBox* cboDiary = nullptr;
    std::array<QListWidget*, 2> lstFields{};
    std::array<QPushButton*, 4> cmdMove{};
    std::array<QPushButton*, 2> cmdAction{};

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void cboDataType_Click();
    void cmdMove_Click(int index);
    void cmdAction_Click(int index);
    void FillDiaryList(bool daily);
    // Moves the selected items (or every item) of one list to the end of
    // the other.
    void MoveSelected(int from);
    void MoveAll(int from);
    void DoExport();
    // The query's table for the chosen data type; empty when it has none
    // the account may export.
    QString ExportTable(const DataType& type) const;

    std::vector<FieldRow> mvFieldTable;
    QString msExportFile;
};

#include "FindFixture.h"

#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "support/BarButtons.h"

#include <QAbstractItemView>
#include <QCoreApplication>

namespace {

// The contacts panel of the main window with five contacts, the find window
// opened from the panel's own bar.
class FindListTest : public FindFixture {
protected:
    void SetUp() override
    {
        FindFixture::SetUp();
        for (const char* name : {"Ada Byron", "Blaise Pascal", "Carl Gauss", "Emmy Noether", "Kurt Godel"}) {
            gDBC->Database()->execute(
                QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, Address, DateCreated, DateUpdated, "
                               "PendingDelete) VALUES (?, ?, ?, ?, ?, 0)"),
                {user, QString::fromLatin1(name), QStringLiteral("Mill Lane"), QDateTime(QDate(2026, 1, 5), QTime()),
                 QDateTime(QDate(2026, 1, 6), QTime())});
        }
        main->resize(1000, 700);
        main->show();
        change(12);
        list()->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
    }

    ui::ListView* list() const { return main->lvwContacts; }

    QStringList names() const
    {
        QStringList all;
        for (int i = 1; i <= list()->ListItems().Count(); ++i) all << list()->ListItems().Item(i)->Text();
        return all;
    }

    // The texts of the selected items.
    QStringList selected() const
    {
        QStringList texts;
        for (int i = 1; i <= list()->ListItems().Count(); ++i)
            if (list()->ListItems().Item(i)->Selected()) texts << list()->ListItems().Item(i)->Text();
        return texts;
    }

    void select(const QString& name)
    {
        QAbstractItemView* pane = list()->ActivePane();
        const int row = static_cast<int>(names().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                          pane->visualRect(pane->model()->index(row, 0)).center());
        ASSERT_EQ(selected(), QStringList{name});
    }

    frmFind& openFromBar()
    {
        QToolButton* button = barButton(main->abContacts, QStringLiteral("mnuFind"));
        EXPECT_NE(button, nullptr);
        if (button) QTest::mouseClick(button, Qt::LeftButton);
        frmFind* find = ui::loadedInstance<frmFind>();
        EXPECT_NE(find, nullptr);
        return *find;
    }
};

// Find Next selects the next item whose name holds the text (case ignored,
// anywhere in the name, the other columns not searched), starting after the
// selected item; it wraps to the top only from the last item or from no
// selection.
TEST_F(FindListTest, FindSelectsTheNextNameAndWrapsOnlyFromTheLastItem)
{
    ASSERT_EQ(names(), (QStringList{"Ada Byron", "Blaise Pascal", "Carl Gauss", "Emmy Noether", "Kurt Godel"}));
    const struct {
        const char* what;
        const char* selectedBefore;  // "" for none
        const char* text;
        const char* selectedAfter;   // "" when not found
    } cases[] = {
        {"the next holding the text", "Ada Byron", "AUSS", "Carl Gauss"},
        {"after the selected one, not itself", "Blaise Pascal", "a", "Carl Gauss"},
        {"only in an item before: not found", "Blaise Pascal", "byron", ""},
        {"from the last item: wraps", "Kurt Godel", "byron", "Ada Byron"},
        {"no selection: from the top", "", "pascal", "Blaise Pascal"},
        {"another column is not searched", "Ada Byron", "Mill", ""},
        {"an empty text finds nothing", "Ada Byron", "", ""},
    };
    frmFind& find = openFromBar();
    EXPECT_EQ(find.Caption(), QStringLiteral("Find"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = QString::fromLatin1(c.selectedBefore);
        if (before.isEmpty())
            list()->SetSelectedItem(nullptr);
        else
            select(before);
        type(find.txtFind, QString::fromLatin1(c.text));
        click(find.cmdAction[0]);
        const QString after = QString::fromLatin1(c.selectedAfter);
        if (after.isEmpty()) {
            EXPECT_EQ(takeMessages(), QStringList{kNotFound});
            EXPECT_EQ(selected(), before.isEmpty() ? QStringList() : QStringList{before}) << "the selection stays";
        } else {
            EXPECT_TRUE(takeMessages().isEmpty());
            EXPECT_EQ(selected(), QStringList{after});
        }
        EXPECT_TRUE(find.isVisible());
    }
}

// Pressed again and again, Find Next walks the matching names and, from the
// last item, starts over at the top.
TEST_F(FindListTest, RepeatedFindNextWalksTheListAndStartsOver)
{
    frmFind& find = openFromBar();
    type(find.txtFind, QStringLiteral("e"));
    QStringList walk;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(find.txtFind, Qt::Key_Return);
        walk << selected().join(QLatin1Char(','));
    }
    EXPECT_EQ(walk, (QStringList{"Blaise Pascal", "Emmy Noether", "Kurt Godel", "Blaise Pascal", "Emmy Noether",
                                 "Kurt Godel"}));
    EXPECT_TRUE(takeMessages().isEmpty());
}

} // namespace

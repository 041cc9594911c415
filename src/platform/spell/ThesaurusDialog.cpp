/*
 * Lets the user pick a replacement for a word from looked-up meanings and synonyms. ShowWord calls
 * the look-up function and fills the meanings list; from there signals do the work: the current
 * meaning fills the synonyms, the current synonym fills the replacement field, and that field's
 * text decides whether Replace is enabled. Replace, Cancel and the close box just hide the form,
 * so the outcome stays in replaced_ and replacement_ for the caller to read afterwards.
 */
#include "platform/spell/ThesaurusDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace spell {

namespace {
const QString kNothingFound = QStringLiteral("[No meanings found]");
}

ThesaurusDialog::ThesaurusDialog(std::function<QList<Meaning>(const QString&)> lookUp)
    : ui::Form(QStringLiteral("ThesaurusDialog")), lookUp_(std::move(lookUp))
{
    setWindowFlag(Qt::Dialog);
    txtWord = new QLineEdit(this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->setReadOnly(true);
    lstMeanings = new QListWidget(this);
    lstMeanings->setObjectName(QStringLiteral("lstMeanings"));
    lstSynonyms = new QListWidget(this);
    lstSynonyms->setObjectName(QStringLiteral("lstSynonyms"));
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    cmdReplace = new QPushButton(QStringLiteral("&Replace"), this);
    cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
    cmdLookUp = new QPushButton(QStringLiteral("&Look Up"), this);
    cmdLookUp->setObjectName(QStringLiteral("cmdLookUp"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Looked Up:"), this), 0, 0);
    top->addWidget(txtWord, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Replace With:"), this), 1, 0);
    top->addWidget(txtReplace, 1, 1);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Meanings:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Synonyms:"), this), 0, 1);
    lists->addWidget(lstMeanings, 1, 0);
    lists->addWidget(lstSynonyms, 1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdReplace);
    buttons->addWidget(cmdLookUp);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(lists);
    body->addLayout(left, 1);
    body->addLayout(buttons);
    setLayout(body);
    resize(QSize(520, 320));

    SetDefaultButton(cmdReplace);
    SetCancelButton(cmdCancel);
    connect(lstMeanings, &QListWidget::currentRowChanged, this, &ThesaurusDialog::showMeaning);
    // Clearing the synonym list can report an empty current text; skipping it keeps what the
    // replacement field already holds.
    connect(lstSynonyms, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) txtReplace->setText(text);
    });
    connect(txtReplace, &QLineEdit::textChanged, this, [this] { enableReplace(); });
    connect(cmdReplace, &QPushButton::clicked, this, &ThesaurusDialog::cmdReplace_Click);
    connect(cmdLookUp, &QPushButton::clicked, this, &ThesaurusDialog::cmdLookUp_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ThesaurusDialog::cmdCancel_Click);
}

void ThesaurusDialog::Form_Load() { CenterForm(); }

void ThesaurusDialog::Form_Activate() { txtReplace->setFocus(); }

void ThesaurusDialog::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    if (mode == ui::UnloadMode::User) {
        // Refusing the unload and hiding instead keeps the object and its result alive. Unloads
        // for other reasons pass through untouched.
        cancel = true;
        replaced_ = false;
        Hide();
    }
}

void ThesaurusDialog::ShowWord(const QString& word)
{
    txtWord->setText(word);
    // An empty look-up function counts as finding nothing. meanings_ is set before the lists
    // change because showMeaning, run by their signals, reads it.
    meanings_ = lookUp_ ? lookUp_(word) : QList<Meaning>{};
    lstMeanings->clear();
    lstSynonyms->clear();
    if (meanings_.isEmpty()) {
        // This row is a message with no entry in meanings_, so the lists are disabled. The word
        // itself goes into the replacement field, ready to be edited and looked up again.
        lstMeanings->addItem(kNothingFound);
        lstMeanings->setEnabled(false);
        lstSynonyms->setEnabled(false);
        txtReplace->setText(word);
        enableReplace();
        return;
    }
    lstMeanings->setEnabled(true);
    lstSynonyms->setEnabled(true);
    for (const Meaning& meaning : meanings_) lstMeanings->addItem(meaning.definition);
    // Selecting row 0 triggers showMeaning, which selects the first synonym and so fills the
    // replacement field. If that meaning has no synonyms, the field keeps its text.
    lstMeanings->setCurrentRow(0);
    enableReplace();
}

void ThesaurusDialog::enableReplace() { cmdReplace->setEnabled(!txtReplace->text().trimmed().isEmpty()); }

void ThesaurusDialog::showMeaning(int row)
{
    lstSynonyms->clear();
    // Row -1 means no current item, and the nothing-found row has no meaning behind it; both leave
    // the synonyms empty.
    if (row < 0 || row >= meanings_.size()) return;
    lstSynonyms->addItems(meanings_.at(row).synonyms);
    if (lstSynonyms->count() > 0) lstSynonyms->setCurrentRow(0);
}

void ThesaurusDialog::cmdReplace_Click()
{
    // Trimmed just as in enableReplace, so blanks alone are no replacement and surrounding spaces
    // do not reach the caller.
    const QString text = txtReplace->text().trimmed();
    if (text.isEmpty()) return;
    replaced_ = true;
    replacement_ = text;
    Hide();
}

void ThesaurusDialog::cmdLookUp_Click()
{
    const QString text = txtReplace->text().trimmed();
    if (text.isEmpty()) return;
    ShowWord(text);
}

void ThesaurusDialog::cmdCancel_Click()
{
    replaced_ = false;
    Hide();
}

} // namespace spell

/*
 * Looks words up in a mythes index and data pair and hands the meanings back as QStrings. Open
 * picks the folder and leaves the loading to OpenFiles, which fixes the encoding that LookUp uses
 * in both directions. LookUpDialog gives the dialog LookUp as a callback and passes on the chosen
 * word.
 */
#include "platform/spell/Thesaurus.h"

#include "platform/spell/Codec.h"
#include "platform/spell/ThesaurusDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <mythes.hxx>

namespace spell {

namespace {

bool readableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// The encoding named on the first line of a data file.
QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

} // namespace

Thesaurus::Thesaurus(QObject* parent) : QObject(parent) {}

Thesaurus::~Thesaurus() = default;

QString Thesaurus::SystemFolder() { return QStringLiteral("/usr/share/mythes"); }

bool Thesaurus::Open(const QString& folder, const QString& name)
{
    Close();
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
    QStringList folders;
    if (!folder.isEmpty()) folders << folder;
    folders << SystemFolder();
    for (const QString& dir : folders) {
        const QString base = QDir(dir).filePath(name);
        const QString idx = base + QStringLiteral(".idx");
        const QString dat = base + QStringLiteral(".dat");
        if (readableFile(idx) && readableFile(dat)) return OpenFiles(idx, dat);
    }
    return false;
}

bool Thesaurus::OpenFiles(const QString& idxPath, const QString& datPath)
{
    Close();
    if (!readableFile(idxPath) || !readableFile(datPath)) return false;
    const QString encoding = firstLine(datPath);
    // The encoding is tested before thes_ is set, so an open thesaurus has one that can be
    // converted. An empty first line counts as UTF-8.
    if (!Codec(encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding).IsValid()) return false;
    thes_ = std::make_unique<MyThes>(QFile::encodeName(idxPath).constData(), QFile::encodeName(datPath).constData());
    encoding_ = encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding;
    return true;
}

void Thesaurus::Close()
{
    thes_.reset();
    encoding_.clear();
}

QList<Meaning> Thesaurus::LookUp(const QString& word) const
{
    QList<Meaning> meanings;
    const QString key = word.trimmed().toLower();
    if (!thes_ || key.isEmpty()) return meanings;
    const Codec codec(encoding_);
    std::string bytes;
    // The limit applies to the encoded bytes, not to characters: an accented letter takes two in
    // UTF-8.
    if (!codec.Encode(key, bytes) || bytes.empty() || bytes.size() >= MAX_WD_LEN) return meanings;
    mentry* entries = nullptr;
    const int count = thes_->Lookup(bytes.data(), int(bytes.size()), &entries);
    if (count <= 0 || !entries) return meanings;
    for (int i = 0; i < count; ++i) {
        const mentry& entry = entries[i];
        Meaning meaning;
        if (entry.defn) meaning.definition = codec.Decode(entry.defn, qsizetype(strlen(entry.defn)));
        for (int s = 0; s < entry.count; ++s)
            if (entry.psyns && entry.psyns[s])
                meaning.synonyms << codec.Decode(entry.psyns[s], qsizetype(strlen(entry.psyns[s])));
        meanings << meaning;
    }
    // mythes allocated the entries and frees them here with the same count; the texts were decoded
    // into QStrings before that.
    thes_->CleanUpAfterLookup(&entries, count);
    return meanings;
}

bool Thesaurus::LookUpDialog(const QString& word)
{
    // The QPointer turns null if the dialog is destroyed while it is shown; that then counts as no
    // replacement.
    QPointer<ThesaurusDialog> dialog = new ThesaurusDialog([this](const QString& w) { return LookUp(w); });
    dialog->SetCaption(caption_);
    dialog->Load();
    dialog->ShowWord(word.trimmed());
    dialog->Show(ui::vbModal);
    bool replaced = false;
    QString replacement;
    if (dialog) {
        // The results are read before Unload, while the dialog is sure to exist.
        replaced = dialog->Replaced();
        replacement = dialog->Replacement();
        dialog->Unload();
    }
    if (!replaced) return false;
    // Stored before the signal, so a slot that calls Chosen() gets the new word.
    chosen_ = replacement;
    emit Changed(replacement);
    return true;
}

} // namespace spell

/*
 * Stands between QString callers and hunspell: words are encoded into the dictionary's own bytes
 * on the way in, and suggestions are decoded on the way out.
 */
#include "platform/spell/Dictionary.h"

#include <QFile>
#include <hunspell.hxx>

namespace spell {

// Members are built in the order the header declares them, so hunspell_ already exists when codec_
// asks it for the encoding.
Dictionary::Dictionary(const QString& name, const QString& affPath, const QString& dicPath)
    : name_(name),
      hunspell_(std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData())),
      codec_(std::make_unique<Codec>(QString::fromStdString(hunspell_->get_dict_encoding())))
{
}

Dictionary::~Dictionary() = default;

bool Dictionary::Spell(const QString& word) const
{
    std::string bytes;
    if (!codec_->Encode(word, bytes)) return false;
    return hunspell_->spell(bytes);
}

QStringList Dictionary::Suggest(const QString& word) const
{
    QStringList out;
    std::string bytes;
    if (!codec_->Encode(word, bytes)) return out;
    for (const std::string& s : hunspell_->suggest(bytes)) out.append(codec_->Decode(s));
    return out;
}

void Dictionary::Add(const QString& word)
{
    std::string bytes;
    if (codec_->Encode(word, bytes)) hunspell_->add(bytes);
}

} // namespace spell

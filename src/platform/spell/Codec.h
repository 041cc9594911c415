#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace spell {

// Converts between QString and the byte encoding a dictionary or thesaurus
// file names ("UTF-8", "ISO8859-1", "ISO8859-15", "microsoft-cp1251" ...).
// UTF-8 and ISO8859-1 are converted directly, other encodings with iconv.
class Codec {
public:
    explicit Codec(const QString& name = QStringLiteral("UTF-8"));
    ~Codec();
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    const QString& Name() const { return name_; }
    // False when the encoding is not known: nothing converts then.
    bool IsValid() const { return kind_ != Kind::Unknown; }

    // The text in this encoding; false when a character has no place in it.
    bool Encode(const QString& text, std::string& out) const;
    // Bytes in this encoding as text; invalid bytes become U+FFFD.
    QString Decode(const char* data, qsizetype size) const;
    QString Decode(const std::string& bytes) const { return Decode(bytes.data(), qsizetype(bytes.size())); }

private:
    enum class Kind { Utf8, Latin1, Iconv, Unknown };
    QString name_;
    Kind kind_ = Kind::Unknown;
    void* toBytes_ = nullptr;  // iconv_t
    void* toText_ = nullptr;   // iconv_t
};

// The iconv name for a dictionary's encoding name ("microsoft-cp1251" →
// "CP1251", "ISO8859-15" → "ISO-8859-15").
QByteArray iconvName(const QString& name);

} // namespace spell

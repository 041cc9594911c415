#pragma once

#include <QTextFormat>

// What the RTF reader stores in a QTextDocument beyond Qt's own formats, and
// the units it uses.
namespace rtf {

// Character property: the text is protected from changes (bool).
constexpr int kProtected = QTextFormat::UserProperty + 0x5201;
// Image property: the RTF group a picture or an embedded object was read
// from (QByteArray); the writer writes it back unchanged.
constexpr int kRawGroup = QTextFormat::UserProperty + 0x5202;
// Image property: the name shown under an embedded object (QString).
constexpr int kObjectLabel = QTextFormat::UserProperty + 0x5203;
// Image property: the class of an embedded object (QString).
constexpr int kObjectClass = QTextFormat::UserProperty + 0x5204;

// Resource names of the images the reader inserts. Pictures Qt can show are
// added to the document under kPictureScheme; kept pictures and embedded
// objects are left for the editor to draw (kKeptPictureName, kObjectScheme
// followed by the percent-encoded label).
inline constexpr const char* kPictureScheme = "rtfpicture";
inline constexpr const char* kKeptPictureName = "rtfkept:picture";
inline constexpr const char* kObjectScheme = "rtfobject";

// Lengths in the document (margins, indents, image sizes) are in units of
// 1/96 inch: 15 twips each.
constexpr double kTwipsPerUnit = 15.0;

} // namespace rtf

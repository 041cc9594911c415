#pragma once

#include <QByteArray>
#include <QString>

// What a new account's first content is made of, beyond the rows the
// database ships: the template captions and the shared values of the steps
// that write that content (the steps themselves are clsNewAccount's).
namespace NewAccountDefaults {

// The stored colour of the system's window background (&H80000005).
constexpr qint32 kWindowBackground = static_cast<qint32>(0x80000005u);

// The tree of a new free-form diary: a root item "Free-Form Diary" and one
// folder "New Folder" under it.
QString FirstTreeData();

// A template's caption: the first 16 characters of its plain text, each CR
// read as a blank and LF and TAB dropped, without blanks at either end.
QString TemplateCaption(const QString& plainText);

} // namespace NewAccountDefaults

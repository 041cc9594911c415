#pragma once

// What a text is: rich text (its RTF, as the program holds rich text) or
// plain text. Known from where the text comes (which field, which panel,
// which box), never told from how it begins: a plain text may begin as RTF
// does.
enum class TextKind { Plain, Rich };

// Cell texts are bytes (device texts), shown as Latin-1 byte for byte. What
// an operator types into a cell becomes bytes the same way: a Latin-1
// character is its own byte, any other character takes the bytes of the
// Chinese double-byte code page (GB18030: two bytes for a Chinese
// character). Such bytes lie above 0x7E, so the name rule (Validator::CheckName)
// counts them as bytes and refuses the name as not printable.
#pragma once

#include <QByteArray>
#include <QString>

namespace korvo {

// The bytes a cell keeps for the text.
QByteArray CellBytes(const QString& text);

// CellBytes(text).size().
int CellByteCount(const QString& text);

// The longest start of the text, cut between characters, whose bytes are
// at most maxBytes.
QString CellTextWithin(const QString& text, int maxBytes);

}  // namespace korvo

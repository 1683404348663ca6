#pragma once
// Unicode classes of single characters: ICU's tables on Linux, the system's own on Windows (which has no ICU
// to ship and offers the same answers for the characters grid models use).

namespace velto::text {

bool is_letter(char32_t cp);
// A decimal digit of any script.
bool is_digit(char32_t cp);
// A letter or a number (decimal digits, letter-like and other numbers such as superscripts).
bool is_letter_or_number(char32_t cp);
// Shown as it is in a text form: not a control, format, unassigned, private-use, surrogate or separator
// character (the ordinary blank excepted).
bool is_printable(char32_t cp);
// The simple lower-case form of the character; the character itself when it has none.
char32_t lower_char(char32_t cp);

}  // namespace velto::text

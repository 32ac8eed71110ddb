#pragma once
#include <QString>

// Who the attendance messages of one settings row go to, as the rules read
// the row's Mobile text: each chosen code followed by ",", then "@", the
// extra numbers joined by "+", then "|". Codes: 1 the father's mobile, 2 the
// mother's, 3 the member's own, 4 the active parent's. No code at all is
// the single ",": a row with nobody is ",@|".
struct TIoSmsRecipients {
    bool Father = false;
    bool Mother = false;
    bool Own = false;
    bool ActiveParent = false;
    bool ToNumbers = false;   // "به شماره (ها)"
    QString Numbers;          // the text between "@" and "|"

    // The text for the row. Codes in the order 1, 2, 3, 4; the numbers
    // trimmed, and left out when ToNumbers is off. Staff rows (staff true)
    // carry only code 3.
    QString Encode(bool staff = false) const;
    // The ticks and the numbers of a stored text; ToNumbers when the
    // numbers are not blank. An empty or malformed text ticks nothing.
    static TIoSmsRecipients Decode(const QString &text, bool staff = false);
};

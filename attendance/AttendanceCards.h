#pragma once
#include <QString>

class QWidget;
class TDataSet;

// Prints or designs one of the attendance card templates over the chosen
// members (the report datasets "frxDBDataset1" and "FrxCenter"). Per card,
// "BarCode1" shows the card number as Code 39 when barcodes are wanted and
// the member has a number, and "ImageSt" holds the member's photo from
// photoFolder ("pImage" or "pPrsImage"), or nothing when there is none.
struct TAttendanceCardJob {
    QString templateName;    // "IOKart", "IOKartBack", ...
    QString photoFolder;
    bool barcode = true;
    int centerId = 0;
    TDataSet *members = nullptr;
};

enum class TCardOutput { Preview, Design, Pdf };
// pdfFile is used for TCardOutput::Pdf (the tests and the office's own
// archive); false when the template is missing or the output failed.
bool RunAttendanceCards(QWidget *parent, const TAttendanceCardJob &job, TCardOutput output,
                        const QString &pdfFile = QString());

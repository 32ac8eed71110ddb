/*
 * Shows one member's details and photo, read only. The constructor builds a query over the student
 * table, joined to the class name and limited to the logged-in center, with one read-only box per
 * field and a photo label. Each show the program itself triggers runs FormShow, which narrows the
 * query by id or else by code, fills the boxes and looks up the photo. FormClose writes the saved
 * statement back so the next show narrows the plain query again. Key presses in the dialog or its
 * boxes, and clicks on it, close it.
 */
#include "FrmAnsClassingExtra.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "ProgramFolder.h"
#include "QueryText.h"
#include "SysUtil.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QShowEvent>

TFrmAnsClassingExtra::TFrmAnsClassingExtra(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsClassingExtra"));
    setWindowTitle(QStringLiteral("اطلاعات تكميلي دانش آموز"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);

    qrStudent = new TDataSet(this);
    qrStudent->setObjectName(QStringLiteral("qrStudent"));
    qrStudent->setSql({QStringLiteral("SELECT s.*, cl.ClassName"), QStringLiteral("  FROM Ans_Student s"),
                       QStringLiteral("  LEFT JOIN Ans_Class cl ON cl.Class_Id = s.Class_Ref"),
                       QStringLiteral(" WHERE s.Center_Ref = :Ar_Center_Ref"), QStringLiteral(" ORDER BY s.Student_Id")});
    // The center is bound each time the query opens, so it follows the login context of that
    // moment rather than the one at construction.
    connect(qrStudent, &TDataSet::beforeOpen, this,
            [this] { qrStudent->setParam(QStringLiteral("Ar_Center_Ref"), LoginContext().CenterId); });

    auto *row = new QHBoxLayout(this);
    auto *form = new QFormLayout;
    row->addLayout(form, 1);
    // Each pair gives a caption and a field; the order is the order of the rows in the form. The
    // field also names the box ("ed" + field) and is the key box() looks up.
    const struct {
        const char *label;
        const char *field;
    } fields[] = {{"کد عضويت:", "Code"},           {"نام کلاس:", "ClassName"},     {"نام پدر :", "FatherName"},
                  {"شماره شناسنامه :", "Ident"},   {"كد ملي :", "MelliCode"},      {"تاريخ تولد :", "BirthDate"},
                  {"كلمه عبور :", "Password"},     {"تلفن 1 :", "Tel1"},            {"تلفن 2 :", "Tel2"},
                  {"همراه دانش آموز:", "Mobile"},  {"همره پدر:", "FatherMobile"},   {"همراه مادر:", "ModerMobile"},
                  {"آدرس :", "Address"}};
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ed") + QLatin1String(f.field));
        edit->setReadOnly(true);
        edit->setMinimumWidth(220);
        // Read-only boxes would still take the focus and swallow keys; the filter sends their key
        // presses to eventFilter, which closes the dialog.
        edit->installEventFilter(this);
        form->addRow(QString::fromUtf8(f.label), edit);
        m_boxes.append({QLatin1String(f.field), edit});
    }
    imgPhoto = new QLabel(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFixedSize(120, 150);
    imgPhoto->setFrameShape(QFrame::Box);
    imgPhoto->setAlignment(Qt::AlignCenter);
    row->addWidget(imgPhoto, 0, Qt::AlignTop);
    // Both labels stay hidden: they only carry the caller's code and id into FormShow.
    lbCode = new QLabel(this);
    lbCode->setObjectName(QStringLiteral("lbCode"));
    lbCode->hide();
    lbStudentId = new QLabel(this);
    lbStudentId->setObjectName(QStringLiteral("lbStudentId"));
    lbStudentId->hide();
}

QLineEdit *TFrmAnsClassingExtra::box(const QString &field) const
{
    // Case is ignored, so box("code") finds the "Code" box; an unknown field gives nullptr.
    for (const auto &[name, edit] : m_boxes)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

void TFrmAnsClassingExtra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and do
    // not query again.
    if (!event->spontaneous())
        FormShow();
}

void TFrmAnsClassingExtra::FormShow()
{
    m_closed = false;
    qrStudent->close();
    // The statement is saved before a condition is added to it; FormClose puts it back.
    m_designed = qrStudent->sql();
    bool byId = false;
    // An id that reads as an integer wins over the code; an empty or non-numeric id falls to the
    // code branch.
    const int id = lbStudentId->text().trimmed().toInt(&byId);
    if (byId) {
        AddWhereCondition(qrStudent, QStringLiteral("s.Student_Id = :Ar_Student_Id"), QStringLiteral("AND"));
        qrStudent->setParam(QStringLiteral("Ar_Student_Id"), id);
    } else {
        // The code is bound as a number: a code of 100000 is found whatever
        // way it was written.
        bool isNumber = false;
        const double code = lbCode->text().trimmed().toDouble(&isNumber);
        AddWhereCondition(qrStudent, QStringLiteral("s.Code = :Ar_Code"), QStringLiteral("AND"));
        // A code that is not a number binds a null, and "= NULL" matches no row, so every box is
        // cleared.
        qrStudent->setParam(QStringLiteral("Ar_Code"), isNumber ? QVariant(code) : QVariant(QMetaType::fromType<double>()));
    }
    qrStudent->open();
    // With more than one match, the first row in Student_Id order is the current one.
    const bool found = qrStudent->isActive() && qrStudent->currentRow() >= 0;
    for (const auto &[field, edit] : std::as_const(m_boxes)) {
        if (!found) {
            edit->clear();
            continue;
        }
        const QVariant v = qrStudent->value(field);
        // The code goes through MemberCodeText, the same text the photo file name is built from.
        if (field == QLatin1String("BirthDate"))
            edit->setText(v.isNull() ? QString() : DateToJalaliStr(v.toDateTime()));
        else if (field == QLatin1String("Code"))
            edit->setText(MemberCodeText(v));
        else
            edit->setText(v.toString().trimmed());
    }
    // Students' photos are in pImage, staff photos in pPrsImage.
    m_photo.clear();
    if (found) {
        // PersonType 1 picks the staff folder; any other value, null included, picks the students'
        // folder.
        const bool staff = qrStudent->value(QStringLiteral("PersonType")).toInt() == 1;
        const QString file = ProgramFolder::file((staff ? QStringLiteral("pPrsImage/") : QStringLiteral("pImage/"))
                                                 + MemberCodeText(qrStudent->value(QStringLiteral("Code")))
                                                 + QStringLiteral(".jpg"));
        if (QFileInfo(file).isFile())
            m_photo = file;
    }
    // A file that exists but does not load as an image is dropped here, so photoFile() is empty
    // whenever the placeholder shows.
    const QPixmap photo(m_photo);
    if (!m_photo.isEmpty() && !photo.isNull())
        imgPhoto->setPixmap(photo.scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else {
        m_photo.clear();
        // Setting text clears the pixmap of the member shown before.
        imgPhoto->setText(QStringLiteral("بدون عكس"));
    }
}

void TFrmAnsClassingExtra::FormClose()
{
    qrStudent->close();
    // An empty saved statement means FormShow never ran, and the query is left as it is.
    if (!m_designed.isEmpty())
        qrStudent->setSql(m_designed);
}

void TFrmAnsClassingExtra::keyPressEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    close();
}

void TFrmAnsClassingExtra::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    close();
}

bool TFrmAnsClassingExtra::eventFilter(QObject *watched, QEvent *event)
{
    // Keys typed in a box close the window too.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        close();
        // Returning true keeps the key from reaching the box.
        return true;
    }
    return TCloseQueryDialog::eventFilter(watched, event);
}

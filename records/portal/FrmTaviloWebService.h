#pragma once
#include "TaviloSchool.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TPortalBatches;

// The school's data copied to its web portal: members, classes, courses,
// exams, scores, discipline items and students' discipline records, each on
// a page with an upload and a delete-all. Calls run in the background with
// the window's buttons off; closing the window stops them. After a failed
// upload the page's button offers to send again only what the portal did not
// confirm. Only the window's school is sent.
class TFrmTaviloWebService : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTaviloWebService(QWidget *parent = nullptr);
    ~TFrmTaviloWebService() override;

    TPortalClient *client() const { return m_client; }
    TPortalCredentials credentials() const;
    QString currentPage() const;
    void ShowPortalPage(const QString &name);

    void btnConnectClick();
    // Uploads (retry: only what the portal has not confirmed).
    void uploadMembers(bool retry = false);
    void uploadClasses();
    void uploadCourses(bool retry = false);
    void uploadExams();
    void uploadScores(bool retry = false);
    void uploadDisciplineItems();
    void uploadDisciplineRecords(bool retry = false);
    // Delete-all of a page after the question: "User", "Class", "Course",
    // "Azmoon", "EnzebatItems", "EnzebatStd".
    void deleteAll(const QString &page);

    void ApplyPortalMemberSearch();
    void ApplyPortalScoreFilter();
    void OpenPortalDisciplineRecords();
    bool busy() const { return m_busy; }

    QLineEdit *edtDbName, *edtCodeSchool, *edtUserName, *edtPassword;
    QLabel *lbMessage_Connect;
    QPushButton *btnConnect;
    QComboBox *cbUserType, *ComboBox1, *ComboBox2;
    QLineEdit *SrchFamily, *SrchName, *SrchClass;
    QLineEdit *srchScore[5];
    QCheckBox *cbDateScore;
    TDateEdit *DateAz, *DateTa, *DateAz_Enz, *DateTa_Enz;
    QHash<QString, QPushButton *> uploadButton, deleteButton;
    QHash<QString, QProgressBar *> gauge;
    TDataSet *qrStudent, *qrClass, *qrLesson, *qrAzmoon, *qrScore, *qrEnzebatItems, *qrEnzebatStd;
    TDataSetModel *azmoonModel = nullptr;
    TDataSetModel *memberModel = nullptr;
    QWidget *pnlUserType = nullptr;   // "نوع کاربر", for staff only

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setBusy(bool busy);
    void finishBatches(const QString &page, const QString &success, const QString &failure, bool ok,
                       int failed, const TPortalAnswer &lastFailure);
    void uploadOneByOne(const QString &page, TDataSet *rows, std::function<void(int row, TPortalClient::Callback)> send,
                        const QString &success, const QString &failure);
    QWidget *dataPage(const QString &name, const QString &title, TDataSet *rows, const QStringList &fields,
                      const QStringList &titles, const QString &uploadCaption, const QString &deleteCaption,
                      QWidget *extra = nullptr, TDataSetModel **model = nullptr);
    QString batchKey(const QString &kind) const;

    TPortalClient *m_client;
    TPortalBatches *m_batches;
    QStackedWidget *m_pages;
    QHash<QString, QWidget *> m_pageByName;
    int m_centerId = 0, m_yearId = 0;
    QStringList m_studentSql, m_scoreSql;
    bool m_busy = false;
};

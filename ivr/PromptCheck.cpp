/*
 * Checks the IVR prompt wave files beside the program in two passes that share one listing.
 * listFolders stores, for each tested folder, the full paths and the lower-cased names of its .wav
 * files. damagedFiles runs IsPromptFormat over the stored paths, and missingPrompts matches
 * database codes and the fixed prompt list against the stored names through exists. Neither pass
 * reads the folders itself, so listFolders must run first and again after files change. Before it
 * runs, every prompt counts as missing and no file as damaged.
 */
#include "PromptCheck.h"

#include "ProgramFolder.h"
#include "WaveFile.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

// This order is the order in which damagedFiles reports paths and calls progress.
const QStringList &TPromptCheck::testedFolders()
{
    static const QStringList folders = {
        QStringLiteral("pNumber"), QStringLiteral("pExamName"), QStringLiteral("pInOut"), QStringLiteral("pLesson"),
        QStringLiteral("pMenu"),   QStringLiteral("pVip"),      QStringLiteral("pEnzebat")};
    return folders;
}

// missingPrompts looks these up in pMenu. The match ignores case, so "NOTIFY" is found as
// "notify.wav".
const QStringList &TPromptCheck::fixedPrompts()
{
    static const QStringList names = {
        QStringLiteral("Absent"), QStringLiteral("BackGround"), QStringLiteral("Beep"), QStringLiteral("Bye"),
        QStringLiteral("CountError"), QStringLiteral("DisActive"), QStringLiteral("DisActiveFax"),
        QStringLiteral("DisActiveFaxEnzebat"), QStringLiteral("EnterCode"), QStringLiteral("EnterNewPass"),
        QStringLiteral("EnterNewPassRetry"), QStringLiteral("EnterPass"), QStringLiteral("EnterPassOld"),
        QStringLiteral("FaxError"), QStringLiteral("Kelid"), QStringLiteral("MainMenu"),
        QStringLiteral("MenuDailyMsg"), QStringLiteral("Message"), QStringLiteral("NoActiveExam"),
        QStringLiteral("NoData"), QStringLiteral("NoGrade"), QStringLiteral("None"), QStringLiteral("NoRequest"),
        QStringLiteral("NOTIFY"), QStringLiteral("NoValidCode"), QStringLiteral("NoValidPass"),
        QStringLiteral("PasswordChange"), QStringLiteral("PressStartFax"), QStringLiteral("Public"),
        QStringLiteral("REMINDER"), QStringLiteral("Return"), QStringLiteral("sDailyMsg"),
        QStringLiteral("sEnzebat"), QStringLiteral("sEnzebatFax"), QStringLiteral("sExit"),
        QStringLiteral("sInOut"), QStringLiteral("sKey0"), QStringLiteral("sKey1"), QStringLiteral("sKey2"),
        QStringLiteral("sKey3"), QStringLiteral("sKey4"), QStringLiteral("sKey5"), QStringLiteral("sKey6"),
        QStringLiteral("sKey7"), QStringLiteral("sKey8"), QStringLiteral("sKey9"), QStringLiteral("sMessage"),
        QStringLiteral("sPassword"), QStringLiteral("sPressKey"), QStringLiteral("sScore"),
        QStringLiteral("sScoreFax"), QStringLiteral("WellCome")};
    return names;
}

void TPromptCheck::listFolders()
{
    m_files.clear();
    m_names.clear();
    for (const QString &folder : testedFolders()) {
        // A folder that does not exist lists no entries, so all of its expected prompts are
        // reported as missing.
        const QDir dir(ProgramFolder::file(folder));
        QStringList paths;
        QSet<QString> names;
        // Plain and read-only files alike; hidden and system files are not prompts.
        const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &fi : entries) {
            // suffix() is the text after the last dot, so "Beep.WAV" and "a.b.wav" are kept and
            // "x.wav.bak" is skipped.
            if (fi.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0)
                continue;
            paths.append(fi.absoluteFilePath());
            names.insert(fi.fileName().toLower());
        }
        // Every tested folder gets an entry, even an empty one, so files() and exists() never miss
        // a tested folder.
        m_files.insert(folder, paths);
        m_names.insert(folder, names);
    }
}

int TPromptCheck::fileCount() const
{
    int n = 0;
    for (const QStringList &l : m_files)
        n += l.size();
    return n;
}

bool TPromptCheck::exists(const QString &folder, const QString &code) const
{
    // The code is trimmed and lower-cased, then ".wav" is added: " Beep " in pMenu matches
    // "beep.wav". An untested folder gives an empty set, and so false.
    return m_names.value(folder).contains(code.trimmed().toLower() + QStringLiteral(".wav"));
}

QStringList TPromptCheck::damagedFiles(const std::function<void(int, int, const QString &)> &progress) const
{
    QStringList damaged;
    for (const QString &folder : testedFolders()) {
        const QStringList paths = m_files.value(folder);
        for (int i = 0; i < paths.size(); ++i) {
            // The index restarts for each folder. The third of ten files in pLesson gives
            // progress(2, 10, path), before that file is tested.
            if (progress)
                progress(i, paths.size(), paths.at(i));
            // A file that cannot be opened and one in another format are
            // both simply damaged: listed once.
            if (!IsPromptFormat(paths.at(i)))
                damaged.append(QDir::toNativeSeparators(paths.at(i)));
        }
    }
    return damaged;
}

TPromptCheck::Missing TPromptCheck::missingPrompts(const QSqlDatabase &db) const
{
    Missing result;
    struct Section {
        QString header;
        QString textPrefix;   // empty: the section has no text line
        QString folder;
        QString sql;          // text, code
    };
    // Each section's query returns the shown text in column 0 and the file code in column 1.
    // Lessons and check lists both look their codes up in pLesson.
    const QList<Section> sections = {
        {QStringLiteral("**** درس هــا ****"), QStringLiteral("درس: "), QStringLiteral("pLesson"),
         QStringLiteral("SELECT LessonName, LessonCodeAmoozesh FROM Ans_LessonList ORDER BY LessonName, LessonCodeAmoozesh")},
        {QStringLiteral("**** موارد انضباطي  ****"), QStringLiteral("مورد: "), QStringLiteral("pEnzebat"),
         QStringLiteral("SELECT xDesc, Code FROM Ans_Enzebat ORDER BY xDesc, Code")},
        {QStringLiteral("**** آزمون  ****"), QStringLiteral("مورد: "), QStringLiteral("pExamName"),
         QStringLiteral("SELECT AzmoonName, AzmoonCode FROM Ans_Azmoon ORDER BY AzmoonName, AzmoonCode")},
        {QStringLiteral("**** نمرات توصيفي  ****"), QStringLiteral("مورد: "), QStringLiteral("pNumber"),
         QStringLiteral("SELECT ScoreName, ScoreCode FROM Ans_ScoreType ORDER BY ScoreName")},
        {QStringLiteral("**** چك ليست دروس  ****"), QStringLiteral("مورد: "), QStringLiteral("pLesson"),
         QStringLiteral("SELECT c.CheckListName, c.CheckListCode FROM Ans_CheckList c "
                        "JOIN Ans_LessonList l ON l.LessonCodeAmoozesh = c.LessonCodeAmoozesh_Ref "
                        "ORDER BY l.LessonName, c.CheckListName")},
        {QStringLiteral("**** فايلهاي اصلي  ****"), QString(), QStringLiteral("pMenu"), QString()},
    };
    for (const Section &s : sections) {
        result.lines.append(s.header);
        QList<QPair<QString, QString>> expected; // text, code
        // The section with no query checks the fixed pMenu prompts, which have no text.
        if (s.sql.isEmpty()) {
            for (const QString &name : fixedPrompts())
                expected.append({QString(), name});
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // When a query fails, its error is stored, and a later failure overwrites an earlier
            // one. The section still gets its header and closing line, but none of its prompts are
            // counted.
            if (!q.exec(s.sql)) {
                result.error = q.lastError().text();
            } else {
                while (q.next())
                    expected.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
            }
        }
        // A code returned by two rows is looked up, counted and reported twice.
        for (const auto &[text, code] : expected) {
            ++result.lookedAt;
            if (exists(s.folder, code))
                continue;
            ++result.missing;
            if (!s.textPrefix.isEmpty())
                result.lines.append(s.textPrefix + text);
            // The path line is always built with backslashes: folder, then code plus ".wav",
            // whatever the platform.
            result.lines.append(QStringLiteral("مسير :\\") + s.folder + u'\\' + code + QStringLiteral(".wav"));
            result.lines.append(QStringLiteral("------------"));
        }
        result.lines.append(QStringLiteral("*******************************"));
    }
    return result;
}

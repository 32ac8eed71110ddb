#pragma once
#include <QString>
#include <QStringList>

// The schema migration scripts the program carries: the ordered list of
// version keys and one SQL script per key ("S" + key). A key is the version
// with "a" in place of each dot (5a10 is 5.10, 4a2a7 is 4.2.7).
class TDMUpdate
{
public:
    // The scripts under `root`: the program's resources, or a folder in tests.
    explicit TDMUpdate(const QString &root = QStringLiteral(":/migration"));

    // The keys, oldest first (empty when the list can't be read).
    QStringList FileVersion() const { return m_keys; }
    // The script of a key; false when the program lacks it.
    bool script(const QString &key, QString *text) const;
    // The helpers every script may use, created before each one runs.
    bool prelude(QString *text) const;
    // The statement that creates `table` in the base schema (its CREATE
    // TABLE as written there); false when the base schema has none. The
    // scripts create a table they bring with this same statement.
    bool baseTable(const QString &table, QString *statement) const;
    // Paths of the definition files (every view, routine and trigger), in
    // the order they are applied.
    QStringList definitionFiles() const;
    // A digest of the definition files as they are (MD5, hex): a database
    // whose stamp holds it has them all in their current form.
    QString definitionsDigest() const;

    // The version the program brings: the last key.
    QString programKey() const { return m_keys.isEmpty() ? QString() : m_keys.last(); }

    // The key as shown to the user: its first "a" becomes "." (4.2a7, 5.10).
    static QString shownVersion(const QString &key);
    // The four numbers a key stands for (4a2a7 gives 4, 2, 7, 0).
    static bool versionNumbers(const QString &key, int *major, int *minor, int *release, int *build);
    // The key of a version as the database reports it.
    static QString keyOf(int major, int minor, int release);

private:
    QString m_root;
    QStringList m_keys;
};

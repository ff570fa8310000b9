#pragma once

#include "data/DataError.h"
#include "data/ParadoxFile.h"
#include "util/Money.h"
#include "util/PlatformFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace irvalta::data {

struct LoadedTable;
class TableCache;

// What tells a table file's content apart without reading it: its size,
// modification time and identity on the disk (a file replaced by another
// is another file). Not valid when the file cannot be looked at.
struct FileStamp {
    bool valid = false;
    platform::FileIdentity identity;
    bool operator==(const FileStamp &) const = default;
};
FileStamp stampOf(const QString &path);

// A position a cursor can come back to (Table::bookmark()). It names a row,
// not a place in the visible order, so it survives filter changes; after
// the file was read again it finds its row by primary key.
class Bookmark {
public:
    bool isValid() const { return m_row >= 0; }

private:
    friend class Table;
    quint64 m_generation = 0;
    int m_row = -1;
    QList<QVariant> m_key;
};

// A cursor over one Paradox table, read whole into memory.
//
// Rows. The file is decoded once at open() and kept. A keyed table is walked
// in primary-key order. Before each first(), last(), findKey() and each filter
// change the file's size, modification time and inode are compared with those
// seen when it was read; when they differ the file is read again, so changes
// made by the administration program show at the next walk. A walk already
// under way (next(), prior()) keeps the rows it started on.
//
// Position. The visible rows are every row, or while filtered those passing
// the filter (and, for a detail cursor, those of the master's current row).
// The cursor stands on one visible row; eof() becomes true when next() is
// asked past the last visible row and bof() when prior() is asked before the
// first: the cursor then stays on that last (first) row, as the walks
//     t.first(); while (!t.eof()) { ...; t.next(); }
//     t.last();  while (!t.bof()) { ...; t.prior(); }
// expect. With no visible row, eof() and bof() are both true (isEmpty()) and
// every field reads as empty.
//
// Errors (a missing field, a value that does not convert, a filter that does
// not parse, a file that cannot be read again) throw DataError, whose message
// names the table.
class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // `name` is the table's file name as messages show it ("Saldos.db").
    explicit Table(QString name = {});
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const QString &name() const { return m_name; }

    // ---- Set-up, before open() ----------------------------------------
    void setPath(const QString &path);
    const QString &path() const { return m_path; }
    // Cursors sharing a cache share the rows and indexes of a file they both
    // have open (the settlement table and its second cursor).
    void setCache(TableCache *cache) { m_cache = cache; }
    // Only writable tables accept edit() and insert().
    void setWritable(bool writable) { m_writable = writable; }
    // A read-only field `name` holding `resultField` of the first row of
    // `source` whose `sourceKeys` equal this row's `keys`, cut to `size`
    // characters (0: no limit). The source's filter and position do not
    // matter and do not change. `source` must outlive this table.
    void addLookupField(const QString &name, const QStringList &keys, const Table *source,
                        const QStringList &sourceKeys, const QString &resultField, int size = 0);
    // A read-only field computed from the current row when it is read.
    using Calculation = std::function<QVariant(const Table &)>;
    void addCalculatedField(const QString &name, Calculation calculation);
    // Makes this a detail of `master`: only the rows whose `detailField`
    // equals the master's `masterField` are visible, and each move of the
    // master moves this cursor to its first such row. `master` must outlive
    // this table.
    void setMaster(Table *master, const QString &masterField, const QString &detailField);

    // ---- Open and close ------------------------------------------------
    // Reads the file at path() and stands on the first row. Throws DataError
    // (and stays closed) when the file cannot be read.
    void open();
    // Opens rows already in memory (never read again from a file).
    void open(TableData data);
    // Posts nothing: a pending edit is dropped.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }

    // ---- Walking (the table must be open) -----------------------------
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return visibleCount() == 0; }
    // Rows visible now (all rows when not filtered).
    int recordCount() const { return visibleCount(); }

    // ---- Filtering -------------------------------------------------------
    // Setting the text while filtered applies it at once and moves to the
    // first visible row; a text that does not parse throws FilterError and
    // leaves text, rows and position as they were.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    // Switching on or off moves to the first visible row; asking for the
    // state the table is already in changes nothing. An empty text lets
    // every row through.
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // ---- Key positioning (keyed tables) --------------------------------
    // Moves to the first visible row whose leading primary-key fields equal
    // `values` (as many as given, at most the key's length) and returns true;
    // when there is none, returns false and the cursor does not move.
    bool findKey(const QList<QVariant> &values);

    // ---- Bookmarks -------------------------------------------------------
    // An invalid bookmark when there is no current row.
    Bookmark bookmark() const;
    // Moves to the bookmarked row if it is visible now and returns true;
    // otherwise (filtered out, gone, invalid bookmark) returns false and the
    // cursor does not move.
    bool gotoBookmark(const Bookmark &bookmark);

    // ---- Reading the current row -----------------------------------------
    // Names are matched without regard to case; an unknown name throws
    // DataError naming table and field. Empty fields read as "", 0, false or
    // day 0; texts of numbers and dates convert, anything else throws.
    bool hasField(const QString &name) const;
    QStringList fieldNames() const;
    // The field's storage kind: a lookup has its source field's, a
    // calculation the kind of the value it gives for the current row.
    FieldKind fieldKind(const QString &name) const;
    QVariant value(const QString &name) const; // the stored value; null when empty
    bool isNull(const QString &name) const;
    QString asText(const QString &name) const;   // dates dd/mm/yyyy, logicals True/False
    qint32 asInteger(const QString &name) const; // fractions rounded half to even
    double asFloat(const QString &name) const;
    // asFloat rounded to Money; an amount Money cannot hold throws DataError
    // naming table, row and field.
    Money asMoney(const QString &name) const;
    bool asLogical(const QString &name) const;
    double asDate(const QString &name) const; // days since 30/12/1899

    // ---- Editing (writable tables only) ----------------------------------
    State state() const { return m_state; }
    // Called after every change of state().
    void setStateChangeHandler(std::function<void()> handler) { m_stateChanged = std::move(handler); }
    void edit();   // the current row; needs one
    void insert(); // a new empty row
    // Texts are cut to the field's size; the value must convert to the field.
    void setValue(const QString &name, const QVariant &value);
    bool isModified() const { return m_modified; }
    // Writes the whole table (with its primary index) to a temporary file
    // beside it and renames that over the old one, reads it back and stands
    // on the posted row. A duplicate primary key throws DataError and keeps
    // the edit pending.
    void post();
    void cancel();
    // Deletes the current row (a pending edit is dropped first): the table is
    // written whole like post() and the cursor stands on the row that
    // followed, or on the new last row.
    void remove();

    // ---- Diagnostics -----------------------------------------------------
    // Answering equalities from hash indexes can be switched off to compare
    // it with a plain scan; the rows are the same either way.
    void setIndexedFiltering(bool on) { m_indexed = on; }
    // How many times the file has been read since construction.
    int readCount() const { return m_readCount; }

private:
    struct LookupField {
        QString name;
        QStringList keys;
        const Table *source = nullptr;
        QStringList sourceKeys;
        QString resultField;
        int size = 0;
    };
    struct CalculatedField {
        QString name;
        Calculation calculation;
    };
    // Where a field name points: a stored column, a lookup or a calculation.
    struct FieldRef {
        enum Kind { Stored, Lookup, Calculated } kind = Stored;
        int index = -1;
    };
    // A field's value as read: a stored cell is referred to, not copied.
    struct Typed {
        const QVariant *cell = nullptr;
        QVariant computed; // lookups and calculations
        FieldKind kind = FieldKind::Alpha;
        const QVariant &value() const { return cell ? *cell : computed; }
    };

    void requireOpen() const;
    void requireBrowse(const char *what) const;
    FieldRef resolve(const QString &name) const;
    FieldRef resolveUncached(const QString &name) const;
    Typed typedValue(const QString &name) const;
    [[noreturn]] void conversionError(const QString &name, const Typed &v, const char *target) const;
    const QList<QVariant> *currentRow() const;
    // The current row's 1-based number in the file, as messages show it.
    QString currentRowLabel() const;
    int visibleCount() const;
    int rowAtPosition(int position) const;
    int positionOfRow(int row) const; // -1 when not visible

    void adopt(std::shared_ptr<LoadedTable> data);
    void refreshIfChanged();
    void readFile();
    void recomputeVisible();
    void applyVisibleRows(std::vector<int> rows, bool all);
    void moveTo(int position);
    void moveToFirst();
    void afterMove();
    void masterMoved();
    void checkBrowseMode();
    void setState(State state);
    QVariant lookup(const LookupField &field) const;
    // Rows of the current data whose leading key fields equal `values`,
    // ascending; ignores filter and master.
    std::vector<int> rowsWithKey(const QStringList &fields, const QList<QVariant> &values) const;
    QVariant convertForField(int column, const QVariant &value) const;

    QString m_name;
    QString m_path;
    TableCache *m_cache = nullptr;
    bool m_writable = false;
    bool m_fromMemory = false;
    std::shared_ptr<LoadedTable> m_data;

    mutable QHash<QString, FieldRef> m_resolved;
    QList<LookupField> m_lookups;
    QList<CalculatedField> m_calculated;

    Table *m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
    std::vector<Table *> m_details;

    QString m_filterText;
    bool m_filtered = false;
    bool m_indexed = true;

    bool m_allVisible = true;
    std::vector<int> m_visible; // ascending row numbers when !m_allVisible
    int m_position = 0;         // index into the visible rows
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    QList<QVariant> m_buffer; // the row being edited or inserted
    int m_editRow = -1;
    bool m_modified = false;
    std::function<void()> m_stateChanged;

    int m_readCount = 0;
};

// Decoded files shared by the cursors of one data module, by path. An entry
// lives as long as some cursor holds it and is used only while the file is
// unchanged.
class TableCache {
public:
    std::shared_ptr<LoadedTable> find(const QString &path) const;
    void store(const QString &path, const std::shared_ptr<LoadedTable> &data);

private:
    QHash<QString, std::weak_ptr<LoadedTable>> m_entries;
};

} // namespace irvalta::data

/*
 * Keeps a cursor over a Paradox table whose rows are read whole into memory and shared, through a
 * cache keyed by path and checked against a file stamp, by every cursor on the same file. The
 * visible rows come from an optional master-detail link and a compiled filter, found through
 * indexes built on first use or by scanning. Field reads go to stored columns, lookups into
 * another open table, or calculated fields, with typed conversions that throw DataError. Edits go
 * into a row buffer; post and remove rewrite the whole file and read it back, or replace the
 * in-memory rows. Each move tells the detail tables to recompute.
 */
#include "Table.h"

#include "data/Cell.h"
#include "data/Filter.h"
#include "data/ParadoxWriter.h"
#include "util/Date.h"
#include "util/PlatformFiles.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <unordered_map>

namespace irvalta::data {

using cell::Category;
using Equality = CompiledFilter::Equality;

// The stamp is valid only when the platform reports an identity for the file. An invalid stamp is
// never looked up in the cache, and refreshIfChanged never counts it as unchanged.
FileStamp stampOf(const QString &path)
{
    const std::optional<platform::FileIdentity> identity = platform::fileIdentity(path);
    if (!identity)
        return {};
    return {true, *identity};
}

namespace {

// A single counter shared by all loads. Each LoadedTable takes the next number, so a bookmark's
// generation shows whether it was taken on the very rows now held.
quint64 nextGeneration()
{
    static quint64 generation = 0;
    return ++generation;
}

// Equality keys over several columns as bytes: per column a kind mark and
// the text (UTF-16, length first) or the number key.
void appendKey(QByteArray &key, bool isText, double number, const QString &text)
{
    // The length prefix keeps "AB","C" apart from "A","BC", and the kind mark keeps a text apart
    // from a number. A number goes in as the eight bytes of its double.
    if (isText) {
        const qint32 length = qint32(text.size());
        key.append('T').append(reinterpret_cast<const char *>(&length), sizeof length);
        key.append(reinterpret_cast<const char *>(text.constData()), qsizetype(text.size() * sizeof(QChar)));
    } else {
        key.append('N').append(reinterpret_cast<const char *>(&number), sizeof number);
    }
}

// Rows grouped by the values of one or more columns: the rows of a value
// are consecutive in m_rows, ascending.
class RowIndex {
public:
    // Grouping is a counting sort. For values [5,7,5] the first pass gives groups [0,1,0] and
    // counts [2,1]. The prefix sums give m_start [0,2,3], and the second pass places the rows,
    // giving m_rows [0,2,1]. Rows go in ascending order, so each group stays ascending.
    RowIndex(const QList<QList<QVariant>> &rows, const std::vector<int> &columns,
             const std::vector<Category> &categories)
        : m_mode(columns.size() > 1                    ? Mode::Composite
                     : categories[0] == Category::Text ? Mode::Text
                                                       : Mode::Number)
    {
        const int n = int(rows.size());
        std::vector<int> groupOf(size_t(n), 0);
        std::vector<int> counts;
        QString scratch;
        QByteArray key;
        for (int r = 0; r < n; ++r) {
            const QList<QVariant> &row = rows[r];
            // A value not seen yet takes the next group number. try_emplace and insert store it
            // only when the value is absent; otherwise the stored group comes back.
            int group = int(counts.size());
            switch (m_mode) {
            case Mode::Number:
                group = m_numbers.try_emplace(cell::numberKey(row[columns[0]], categories[0]), group).first->second;
                break;
            case Mode::Text: {
                const QString &t = cell::textRef(row[columns[0]], scratch);
                auto it = m_texts.constFind(t);
                if (it == m_texts.constEnd())
                    it = m_texts.insert(t, group);
                group = it.value();
                break;
            }
            case Mode::Composite: {
                key.clear();
                for (size_t c = 0; c < columns.size(); ++c) {
                    const QVariant &v = row[columns[c]];
                    const bool isText = categories[c] == Category::Text;
                    appendKey(key, isText, isText ? 0.0 : cell::numberKey(v, categories[c]),
                              isText ? cell::textRef(v, scratch) : QString());
                }
                auto it = m_composite.constFind(key);
                if (it == m_composite.constEnd())
                    it = m_composite.insert(key, group);
                group = it.value();
                break;
            }
            }
            // The group number equals the count only for a value seen for the first time, which
            // opens its counter.
            if (group == int(counts.size()))
                counts.push_back(0);
            ++counts[size_t(group)];
            groupOf[size_t(r)] = group;
        }
        m_start.assign(counts.size() + 1, 0);
        for (size_t g = 0; g < counts.size(); ++g)
            m_start[g + 1] = m_start[g] + counts[g];
        // The next free slot of each group, starting at that group's first position.
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        m_rows.resize(size_t(n));
        for (int r = 0; r < n; ++r)
            m_rows[size_t(fill[size_t(groupOf[size_t(r)])]++)] = r;
    }

    // `keys` in the order of the index's columns.
    std::span<const int> find(const std::vector<Equality> &keys) const
    {
        // A key of the wrong kind for the index finds nothing: a text key on a number index, or a
        // number key on a text index. A missing value gives an empty span.
        int group = -1;
        switch (m_mode) {
        case Mode::Number:
            if (!keys[0].isText)
                if (const auto it = m_numbers.find(keys[0].number); it != m_numbers.end())
                    group = it->second;
            break;
        case Mode::Text:
            if (keys[0].isText)
                group = m_texts.value(keys[0].text, -1);
            break;
        case Mode::Composite: {
            QByteArray key;
            for (const Equality &e : keys)
                appendKey(key, e.isText, e.number, e.text);
            group = m_composite.value(key, -1);
            break;
        }
        }
        if (group < 0)
            return {};
        const auto g = size_t(group);
        return std::span<const int>(m_rows).subspan(size_t(m_start[g]), size_t(m_start[g + 1] - m_start[g]));
    }

    // A one-column lookup goes through the same path as a one-element key list.
    std::span<const int> find(const Equality &key) const { return find(std::vector<Equality>{key}); }

private:
    enum class Mode { Number, Text, Composite };
    Mode m_mode;
    // Row numbers grouped by value. Group g holds the entries from m_start[g] up to but not
    // including m_start[g+1].
    std::vector<int> m_rows;
    // One entry more than there are groups, so the last group's end is m_start[groups].
    std::vector<int> m_start;
    std::unordered_map<double, int> m_numbers;
    QHash<QString, int> m_texts;
    QHash<QByteArray, int> m_composite;
};

// Compares in the same terms the index uses: text through textRef, everything else through
// numberKey. A scan and an index lookup therefore agree on a match.
bool cellEquals(const QVariant &v, Category category, const Equality &key)
{
    if (key.isText) {
        QString scratch;
        return cell::textRef(v, scratch) == key.text;
    }
    return cell::numberKey(v, category) == key.number;
}

// `value` as an equality key on a column of `category`.
Equality keyFor(int column, Category category, const QVariant &value)
{
    // An invalid value on a text column becomes an empty text.
    Equality e;
    e.column = column;
    e.isText = category == Category::Text;
    if (e.isText) {
        e.text = value.isValid() ? value.toString() : QString();
        return e;
    }
    // A QDate or QDateTime is first turned into the day number that Date and Timestamp cells hold,
    // so it can equal a stored cell.
    QVariant v = value;
    if (value.typeId() == QMetaType::QDate)
        v = dates::fromQDate(value.toDate());
    else if (value.typeId() == QMetaType::QDateTime)
        v = dates::fromQDateTime(value.toDateTime());
    e.number = cell::numberKey(v, category);
    return e;
}

// Uses 15 significant digits and the current locale's decimal point: 1234.5 becomes "1234,5" where
// the locale uses a comma.
QString floatText(double value)
{
    QString text = QString::number(value, 'g', 15);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace

// The rows of one file as read, with what is built from them on demand.
// Shared by the cursors on the file; never changed once read except for the
// lazily built indexes and compiled filters.
struct LoadedTable {
    // Names are stored upper-cased, so column() ignores case. When two names differ only in case,
    // the later column wins. There is one empty index slot per column.
    LoadedTable(TableData table, FileStamp fileStamp) : data(std::move(table)), stamp(fileStamp)
    {
        for (int i = 0; i < data.fields.size(); ++i)
            columns.insert(data.fields[i].name.toUpper(), i);
        indexes.resize(size_t(data.fields.size()));
    }

    int column(const QString &name) const { return columns.value(name.toUpper(), -1); }
    Category category(int column) const { return cell::categoryOf(data.fields[column].kind); }

    // Built on first request and kept while the load lives. The index is mutable because cursors
    // hold the table as const.
    const RowIndex &index(int column) const
    {
        auto &slot = indexes[size_t(column)];
        if (!slot)
            slot = std::make_unique<RowIndex>(data.rows, std::vector<int>{column},
                                              std::vector<Category>{category(column)});
        return *slot;
    }

    // An index over several distinct columns, given in ascending order.
    const RowIndex &index(const std::vector<int> &keyColumns) const
    {
        // A single column uses the per-column slot, so the same index is never built twice.
        if (keyColumns.size() == 1)
            return index(keyColumns[0]);
        // The map is keyed by the column list itself. Callers sort and dedupe it, so the same set
        // of columns always reaches the same slot.
        auto &slot = composite[keyColumns];
        if (!slot) {
            std::vector<Category> categories;
            for (const int c : keyColumns)
                categories.push_back(category(c));
            slot = std::make_unique<RowIndex>(data.rows, keyColumns, categories);
        }
        return *slot;
    }

    std::shared_ptr<const CompiledFilter> compiled(const QString &text) const
    {
        // CompiledFilter::compile can throw on bad text; in that case nothing is cached.
        if (auto found = filters.value(text))
            return found;
        auto f = std::make_shared<const CompiledFilter>(CompiledFilter::compile(text, data.fields));
        // Per-owner filters differ by text; keep the cache bounded.
        if (filters.size() >= 256)
            filters.clear();
        filters.insert(text, f);
        return f;
    }

    TableData data;
    FileStamp stamp;
    // Taken when the load is built, so reading the file again gives a new generation even if the
    // rows are the same.
    quint64 generation = nextGeneration();
    QHash<QString, int> columns;
    mutable std::vector<std::unique_ptr<RowIndex>> indexes;
    mutable std::map<std::vector<int>, std::unique_ptr<RowIndex>> composite;
    mutable QHash<QString, std::shared_ptr<const CompiledFilter>> filters;
};

// ---- TableCache --------------------------------------------------------

std::shared_ptr<LoadedTable> TableCache::find(const QString &path) const
{
    // Entries are weak: the cache does not keep a table alive. An entry whose table no cursor
    // holds any longer locks to null, and readFile then reads the file.
    return m_entries.value(path).lock();
}

void TableCache::store(const QString &path, const std::shared_ptr<LoadedTable> &data)
{
    m_entries.insert(path, data);
}

// ---- Table -------------------------------------------------------------

Table::Table(QString name) : m_name(std::move(name)) {}

// Unlinks from both sides so that neither the master nor any detail keeps a pointer to this table.
Table::~Table()
{
    if (m_master)
        std::erase(m_master->m_details, this);
    for (Table *detail : m_details)
        detail->m_master = nullptr;
}

void Table::setPath(const QString &path)
{
    // The name is set from the path only while it is empty: "/d/Socios.DB" gives "Socios.DB".
    m_path = path;
    if (m_name.isEmpty())
        m_name = path.section(QLatin1Char('/'), -1);
}

void Table::addLookupField(const QString &name, const QStringList &keys, const Table *source,
                           const QStringList &sourceKeys, const QString &resultField, int size)
{
    // Each entry of keys pairs with the entry of sourceKeys at the same place, and at least one
    // pair is required.
    Q_ASSERT(source && keys.size() == sourceKeys.size() && !keys.isEmpty());
    m_lookups.append({name, keys, source, sourceKeys, resultField, size});
}

void Table::addCalculatedField(const QString &name, Calculation calculation)
{
    m_calculated.append({name, std::move(calculation)});
}

// A table sits in at most one master's list, so it first leaves the old one. The visible rows are
// not recomputed here; that happens when the table opens or its master moves.
void Table::setMaster(Table *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        std::erase(m_master->m_details, this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master)
        m_master->m_details.push_back(this);
}

// ---- Open and close ------------------------------------------------------

void Table::open()
{
    // Order matters: recomputeVisible needs the rows and the master's current value, moveToFirst
    // needs the visible count, and afterMove lets the details follow.
    if (isOpen())
        return;
    if (m_path.isEmpty())
        throw DataError(QStringLiteral("La tabla %1 no tiene archivo").arg(m_name));
    m_fromMemory = false;
    readFile();
    setState(State::Browse);
    recomputeVisible();
    moveToFirst();
    afterMove();
}

// Rows opened this way live only in memory. Post and remove replace them without writing any file,
// and refreshIfChanged leaves them alone. Their stamp is invalid, so they never enter the cache.
void Table::open(TableData data)
{
    if (isOpen())
        close();
    m_fromMemory = true;
    if (m_name.isEmpty())
        m_name = data.path.section(QLatin1Char('/'), -1);
    adopt(std::make_shared<LoadedTable>(std::move(data), FileStamp{}));
    setState(State::Browse);
    recomputeVisible();
    moveToFirst();
    afterMove();
}

// Details recompute against a closed master and end up with no visible rows.
void Table::close()
{
    if (!isOpen())
        return;
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    m_data.reset();
    m_allVisible = true;
    m_visible.clear();
    m_position = 0;
    m_eof = m_bof = true;
    setState(State::Inactive);
    for (Table *detail : m_details)
        detail->masterMoved();
}

void Table::adopt(std::shared_ptr<LoadedTable> data)
{
    // m_resolved maps names to column positions, so it is kept only while the new load has the
    // same number of fields with the same names in the same order. Names are compared with case.
    if (!m_data || !data || m_data->data.fields.size() != data->data.fields.size())
        m_resolved.clear();
    else
        for (int i = 0; i < data->data.fields.size(); ++i)
            if (m_data->data.fields[i].name != data->data.fields[i].name) {
                m_resolved.clear();
                break;
            }
    m_data = std::move(data);
}

// m_readCount counts only real reads of the file, not cache hits.
void Table::readFile()
{
    // The stamp is taken before reading: a change during the read shows as
    // a different stamp at the next check and the file is read again.
    const FileStamp stamp = stampOf(m_path);
    if (m_cache && stamp.valid) {
        if (auto shared = m_cache->find(m_path); shared && shared->stamp == stamp) {
            adopt(std::move(shared));
            return;
        }
    }
    Result<TableData> table = readParadoxTable(m_path);
    // A reader failure without a message gets a generic one naming the path.
    if (!table)
        throw DataError(table.error().isEmpty() ? QStringLiteral("No se puede leer la tabla %1").arg(m_path)
                                                : table.error());
    ++m_readCount;
    auto loaded = std::make_shared<LoadedTable>(std::move(table).value(), stamp);
    if (m_cache)
        m_cache->store(m_path, loaded);
    adopt(std::move(loaded));
}

// Not during an edit or insert: m_editRow and the buffer refer to the rows now held. After a read
// the cursor goes back to the first visible row.
void Table::refreshIfChanged()
{
    if (m_fromMemory || !m_data || m_state == State::Edit || m_state == State::Insert)
        return;
    if (stampOf(m_path) == m_data->stamp && m_data->stamp.valid)
        return;
    readFile();
    recomputeVisible();
    moveToFirst();
}

// ---- Visible rows and position -------------------------------------------

int Table::visibleCount() const
{
    if (!m_data)
        return 0;
    return m_allVisible ? int(m_data->data.rows.size()) : int(m_visible.size());
}

int Table::rowAtPosition(int position) const
{
    // There is no bounds check: position must be below visibleCount().
    return m_allVisible ? position : m_visible[size_t(position)];
}

// Relies on m_visible being ascending, which every path into applyVisibleRows gives. Rows [2,5,9]
// map row 5 to position 1, and row 6 to -1.
int Table::positionOfRow(int row) const
{
    if (!m_data || row < 0 || row >= m_data->data.rows.size())
        return -1;
    if (m_allVisible)
        return row;
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), row);
    return it != m_visible.end() && *it == row ? int(it - m_visible.begin()) : -1;
}

const QList<QVariant> *Table::currentRow() const
{
    // During an edit or insert the buffer stands in for the row, so reads see values that are not
    // yet posted.
    if (m_state == State::Edit || m_state == State::Insert)
        return &m_buffer;
    if (!m_data || visibleCount() == 0)
        return nullptr;
    return &m_data->data.rows[rowAtPosition(m_position)];
}

// all=true means every row is visible in file order, without a list. Prefetching only hints to the
// processor; the result does not depend on it.
void Table::applyVisibleRows(std::vector<int> rows, bool all)
{
    m_allVisible = all;
    m_visible = std::move(rows);
    // A filtered walk reads rows scattered over the whole table: ask for
    // their memory now, all at once, instead of one miss after another.
    if (!all && m_data && m_visible.size() <= 4096) {
        const auto &data = m_data->data.rows;
        for (const int r : m_visible)
            __builtin_prefetch(&data[r]);
        // Every row is taken to have as many cells as the first. Each row's cell array is touched
        // once per 64-byte cache line.
        const qsizetype bytes = data.isEmpty() ? 0 : qsizetype(data.front().size() * sizeof(QVariant));
        for (const int r : m_visible) {
            const char *cells = reinterpret_cast<const char *>(data[r].constData());
            for (qsizetype offset = 0; offset < bytes; offset += 64)
                __builtin_prefetch(cells + offset);
        }
    }
}

// required holds the master equality first, then the filter's own equalities. masterEqualities
// counts the first part only, because matches() already checks the filter's.
void Table::recomputeVisible()
{
    if (!m_data)
        return;
    const LoadedTable &d = *m_data;
    std::vector<Equality> required;
    std::vector<Category> requiredCategory;

    if (m_master) {
        const int column = d.column(m_detailField);
        if (column < 0)
            throw DataError(QStringLiteral("La tabla %1 no tiene el campo \"%2\"").arg(m_name, m_detailField));
        // A closed or empty master leaves the detail with no rows at all.
        if (!m_master->isOpen() || m_master->isEmpty()) {
            applyVisibleRows({}, false);
            return;
        }
        const Category category = d.category(column);
        required.push_back(keyFor(column, category, m_master->value(m_masterField)));
        requiredCategory.push_back(category);
    }
    std::shared_ptr<const CompiledFilter> filter;
    if (m_filtered) {
        filter = d.compiled(m_filterText);
        // A filter that compiles to nothing counts as no filter, so the table can show all rows
        // without a list.
        if (filter->isEmpty())
            filter.reset();
    }
    if (!filter && required.empty()) {
        applyVisibleRows({}, true);
        return;
    }
    const size_t masterEqualities = required.size();
    if (filter) {
        for (const Equality &e : filter->requiredEqualities()) {
            required.push_back(e);
            requiredCategory.push_back(d.category(e.column));
        }
    }

    // Example: a master equality on column 2 and a filter "A=1" on column 0. The keys are sorted
    // to columns {0,2}, and one composite index lookup gives the rows. Two equalities on the same
    // column skip this and fall through to candidate checking.
    if (m_indexed && (!filter || filter->isOnlyEqualities())) {
        // Nothing but equalities on distinct columns: one index over those
        // columns gives exactly the visible rows, no row is looked at.
        std::vector<Equality> keys = required;
        std::sort(keys.begin(), keys.end(), [](const Equality &a, const Equality &b) { return a.column < b.column; });
        bool distinct = true;
        std::vector<int> columns;
        for (size_t i = 0; i < keys.size(); ++i) {
            distinct = distinct && (i == 0 || keys[i].column != keys[i - 1].column);
            columns.push_back(keys[i].column);
        }
        if (distinct) {
            const std::span<const int> rows = d.index(columns).find(keys);
            applyVisibleRows(std::vector<int>(rows.begin(), rows.end()), false);
            return;
        }
    }

    const auto &rows = d.data.rows;
    std::vector<int> visible;
    const auto accept = [&](int r) {
        const QList<QVariant> &row = rows[r];
        for (size_t i = 0; i < masterEqualities; ++i)
            if (!cellEquals(row[required[i].column], requiredCategory[i], required[i]))
                return;
        if (!filter || filter->matches(row))
            visible.push_back(r);
    };
    // With no index allowed, or no equality at all, every row is read.
    if (m_indexed && !required.empty()) {
        // The equality with the fewest rows gives the candidates; the whole
        // filter still decides each of them.
        std::span<const int> best;
        bool first = true;
        for (const Equality &e : required) {
            const std::span<const int> candidates = d.index(e.column).find(e);
            if (first || candidates.size() < best.size())
                best = candidates;
            first = false;
            // A key with no rows settles the result as empty, so the remaining indexes are not
            // built.
            if (best.empty())
                break;
        }
        visible.reserve(best.size());
        for (const int r : best)
            accept(r);
    } else {
        for (int r = 0; r < int(rows.size()); ++r)
            accept(r);
    }
    applyVisibleRows(std::move(visible), false);
}

void Table::moveTo(int position)
{
    // No check: callers pass a position below visibleCount().
    m_position = position;
    m_eof = m_bof = false;
}

void Table::moveToFirst()
{
    m_position = 0;
    m_bof = true;
    // eof is set at the start only for an empty table.
    m_eof = visibleCount() == 0;
}

void Table::afterMove()
{
    // Copy: a detail's reaction must not disturb this loop.
    const std::vector<Table *> details = m_details;
    // Each detail's masterMoved ends in its own afterMove, so a chain of master-detail links
    // follows down to the last level.
    for (Table *detail : details)
        detail->masterMoved();
}

void Table::masterMoved()
{
    if (!isOpen())
        return;
    // A pending edit of the detail is posted or dropped before its visible rows change under it.
    checkBrowseMode();
    recomputeVisible();
    moveToFirst();
    afterMove();
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw DataError(QStringLiteral("La tabla %1 no está abierta").arg(m_name));
}

void Table::first()
{
    requireOpen();
    checkBrowseMode();
    refreshIfChanged();
    moveToFirst();
    afterMove();
}

void Table::last()
{
    requireOpen();
    checkBrowseMode();
    refreshIfChanged();
    const int count = visibleCount();
    // eof is set even when rows exist, since the cursor stands on the last row. An empty table
    // keeps position 0 with bof and eof both true.
    m_position = count > 0 ? count - 1 : 0;
    m_eof = true;
    m_bof = count == 0;
    afterMove();
}

void Table::next()
{
    requireOpen();
    checkBrowseMode();
    // Does not check the file again. Moving past the last row only sets eof, without moving and
    // without telling the details.
    const int count = visibleCount();
    if (m_position + 1 < count) {
        moveTo(m_position + 1);
        afterMove();
    } else {
        m_eof = true;
    }
}

void Table::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_position > 0 && visibleCount() > 0) {
        moveTo(m_position - 1);
        afterMove();
    } else {
        m_bof = true;
    }
}

// ---- Filtering -----------------------------------------------------------

void Table::setFilter(const QString &text)
{
    // While the table is closed or not filtering, the text is only stored. It is compiled when
    // filtering is switched on.
    if (!isOpen() || !m_filtered) {
        m_filterText = text;
        return;
    }
    checkBrowseMode();
    refreshIfChanged();
    m_data->compiled(text); // throws before anything changes
    m_filterText = text;
    recomputeVisible();
    moveToFirst();
    afterMove();
}

void Table::setFiltered(bool on)
{
    if (!isOpen()) {
        m_filtered = on;
        return;
    }
    if (on == m_filtered)
        return; // not a switch: nothing moves
    checkBrowseMode();
    refreshIfChanged();
    // Compiling first means a bad filter throws while the table is still unfiltered.
    if (on)
        m_data->compiled(m_filterText);
    m_filtered = on;
    recomputeVisible();
    moveToFirst();
    afterMove();
}

// ---- Keys and bookmarks --------------------------------------------------

std::vector<int> Table::rowsWithKey(const QStringList &fields, const QList<QVariant> &values) const
{
    // Needs an open table and at least as many names as values. It always uses single-column
    // indexes, whatever m_indexed says. The smallest candidate list is then checked on every key.
    // No values give no rows, and the rows come back ascending.
    const LoadedTable &d = *m_data;
    std::vector<Equality> keys;
    std::vector<Category> categories;
    for (int i = 0; i < values.size(); ++i) {
        const int column = d.column(fields[i]);
        if (column < 0)
            throw DataError(QStringLiteral("La tabla %1 no tiene el campo \"%2\"").arg(m_name, fields[i]));
        categories.push_back(d.category(column));
        keys.push_back(keyFor(column, categories.back(), values[i]));
    }
    std::span<const int> best;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::span<const int> candidates = d.index(keys[i].column).find(keys[i]);
        if (i == 0 || candidates.size() < best.size())
            best = candidates;
    }
    std::vector<int> rows;
    for (const int r : best) {
        const QList<QVariant> &row = d.data.rows[r];
        bool all = true;
        for (size_t i = 0; i < keys.size() && all; ++i)
            all = cellEquals(row[keys[i].column], categories[i], keys[i]);
        if (all)
            rows.push_back(r);
    }
    return rows;
}

bool Table::findKey(const QList<QVariant> &values)
{
    requireOpen();
    checkBrowseMode();
    refreshIfChanged();
    const TableData &data = m_data->data;
    if (data.keyFieldCount == 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene clave primaria").arg(m_name));
    // Allows a prefix of the primary key, such as the first 2 of 3 key fields; more values than
    // key fields is an error.
    if (values.isEmpty() || values.size() > data.keyFieldCount)
        throw DataError(QStringLiteral("Tabla %1: se dieron %2 valores de clave y su clave primaria tiene %3 campos")
                            .arg(m_name)
                            .arg(values.size())
                            .arg(data.keyFieldCount));
    QStringList fields;
    for (int i = 0; i < values.size(); ++i)
        fields.append(data.fields[i].name);
    // Matching rows that the filter or the master hides are skipped; the first visible one is
    // taken.
    for (const int r : rowsWithKey(fields, values)) {
        const int position = positionOfRow(r);
        if (position >= 0) {
            moveTo(position);
            afterMove();
            return true;
        }
    }
    return false;
}

Bookmark Table::bookmark() const
{
    Bookmark b;
    if (!isOpen() || visibleCount() == 0)
        return b;
    // The row number serves within the same load, and the key values serve after the file is read
    // again.
    b.m_generation = m_data->generation;
    b.m_row = rowAtPosition(m_position);
    const TableData &data = m_data->data;
    for (int i = 0; i < data.keyFieldCount; ++i)
        b.m_key.append(data.rows[b.m_row][i]);
    return b;
}

bool Table::gotoBookmark(const Bookmark &bookmark)
{
    requireOpen();
    checkBrowseMode();
    if (!bookmark.isValid())
        return false;
    int row = -1;
    // With the same generation the row number is used as it is, even for a keyless table. A row
    // now hidden gives false.
    if (bookmark.m_generation == m_data->generation) {
        row = bookmark.m_row;
    } else if (!bookmark.m_key.isEmpty() && bookmark.m_key.size() == m_data->data.keyFieldCount) {
        // The file was read again since: the primary key names the row.
        QStringList fields;
        for (int i = 0; i < bookmark.m_key.size(); ++i)
            fields.append(m_data->data.fields[i].name);
        const std::vector<int> rows = rowsWithKey(fields, bookmark.m_key);
        // After a read, a keyless table's bookmark cannot find its row: row stays -1 and
        // positionOfRow gives -1.
        if (!rows.empty())
            row = rows.front();
    }
    const int position = positionOfRow(row);
    if (position < 0)
        return false;
    moveTo(position);
    afterMove();
    return true;
}

// ---- Reading ---------------------------------------------------------------

Table::FieldRef Table::resolve(const QString &name) const
{
    requireOpen();
    // Names as callers spell them, remembered per layout: walks read the
    // same few fields on every row.
    if (const auto it = m_resolved.constFind(name); it != m_resolved.constEnd())
        return it.value();
    const FieldRef ref = resolveUncached(name);
    m_resolved.insert(name, ref);
    return ref;
}

Table::FieldRef Table::resolveUncached(const QString &name) const
{
    // Stored columns win over lookups, and lookups over calculated fields. Lookup and calculated
    // names are compared without case.
    const int column = m_data->column(name);
    if (column >= 0)
        return {FieldRef::Stored, column};
    for (int i = 0; i < m_lookups.size(); ++i)
        if (m_lookups[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return {FieldRef::Lookup, i};
    for (int i = 0; i < m_calculated.size(); ++i)
        if (m_calculated[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return {FieldRef::Calculated, i};
    throw DataError(QStringLiteral("La tabla %1 no tiene el campo \"%2\"").arg(m_name, name));
}

FieldKind Table::fieldKind(const QString &name) const
{
    requireOpen();
    return typedValue(name).kind;
}

bool Table::hasField(const QString &name) const
{
    // Only DataError is caught, which is all resolve throws.
    if (!isOpen())
        return false;
    try {
        resolve(name);
        return true;
    } catch (const DataError &) {
        return false;
    }
}

QStringList Table::fieldNames() const
{
    // Stored names come first, then lookup and calculated names. On a closed table only the last
    // two groups appear.
    QStringList names;
    if (m_data)
        for (const FieldDef &f : m_data->data.fields)
            names.append(f.name);
    for (const LookupField &l : m_lookups)
        names.append(l.name);
    for (const CalculatedField &c : m_calculated)
        names.append(c.name);
    return names;
}

QVariant Table::lookup(const LookupField &field) const
{
    // A null key value gives a null result without searching.
    QList<QVariant> keys;
    for (const QString &key : field.keys) {
        const QVariant v = value(key);
        if (v.isNull())
            return {};
        keys.append(v);
    }
    const Table *source = field.source;
    if (!source->isOpen())
        return {};
    const int column = source->m_data->column(field.resultField);
    if (column < 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene el campo \"%2\"").arg(source->m_name, field.resultField));
    const std::vector<int> rows = source->rowsWithKey(field.sourceKeys, keys);
    if (rows.empty())
        return {};
    // When several source rows match, the first in file order gives the value. Text is cut to the
    // field's size when one is set.
    QVariant result = source->m_data->data.rows[rows.front()][column];
    if (field.size > 0 && result.typeId() == QMetaType::QString)
        result = result.toString().left(field.size);
    return result;
}

Table::Typed Table::typedValue(const QString &name) const
{
    const FieldRef ref = resolve(name);
    // For a stored field the cell is a pointer into the buffer or the shared rows, so it is only
    // good until the next edit, move or read.
    const QList<QVariant> *row = currentRow();
    Typed t;
    switch (ref.kind) {
    case FieldRef::Stored:
        t.kind = m_data->data.fields[ref.index].kind;
        if (row)
            t.cell = &(*row)[ref.index];
        return t;
    case FieldRef::Lookup: {
        const LookupField &l = m_lookups[ref.index];
        // With the source closed the kind stays as Typed sets it by default.
        if (l.source->isOpen()) {
            const int column = l.source->m_data->column(l.resultField);
            if (column >= 0)
                t.kind = l.source->m_data->data.fields[column].kind;
        }
        if (row)
            t.computed = lookup(l);
        return t;
    }
    case FieldRef::Calculated:
        if (row)
            t.computed = m_calculated[ref.index].calculation(*this);
        // The kind follows the calculated value's type, so with no current row the computed value
        // is invalid and the kind falls to Alpha.
        switch (t.computed.typeId()) {
        case QMetaType::Double:
            t.kind = FieldKind::Number;
            break;
        case QMetaType::Int:
            t.kind = FieldKind::Long;
            break;
        case QMetaType::Bool:
            t.kind = FieldKind::Logical;
            break;
        default:
            t.kind = FieldKind::Alpha;
            break;
        }
        return t;
    }
    return t;
}

void Table::conversionError(const QString &name, const Typed &v, const char *target) const
{
    // Always throws, so the callers below never go on past it.
    throw DataError(QStringLiteral("Tabla %1: el campo \"%2\", que contiene \"%3\", no se puede leer como %4")
                        .arg(m_name, name, v.value().toString(), QString::fromUtf8(target)));
}

QVariant Table::value(const QString &name) const
{
    return typedValue(name).value();
}

bool Table::isNull(const QString &name) const
{
    return typedValue(name).value().isNull();
}

QString Table::asText(const QString &name) const
{
    const Typed t = typedValue(name);
    if (t.value().isNull())
        return {};
    switch (cell::categoryOf(t.kind)) {
    case Category::Text:
        return t.value().toString();
    case Category::Number:
        // Integers are shown exactly; other numbers go through floatText.
        if (t.value().typeId() == QMetaType::Int)
            return QString::number(t.value().toInt());
        return floatText(cell::number(t.value()));
    case Category::Day:
        return dates::toText(cell::number(t.value()));
    case Category::Logical:
        return cell::logical(t.value()) ? QStringLiteral("True") : QStringLiteral("False");
    case Category::Other:
        return QString::fromLatin1(t.value().toByteArray());
    }
    return {};
}

qint32 Table::asInteger(const QString &name) const
{
    const Typed t = typedValue(name);
    if (t.value().isNull())
        return 0;
    double number = 0.0;
    switch (cell::categoryOf(t.kind)) {
    case Category::Number:
        if (t.value().typeId() == QMetaType::Int)
            return t.value().toInt();
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        number = std::nearbyint(cell::number(t.value())); // ties to even
        break;
    case Category::Day:
        number = cell::day(cell::number(t.value()));
        break;
    case Category::Text: {
        const QString text = t.value().toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            conversionError(name, t, "un entero");
        return n;
    }
    case Category::Logical:
    case Category::Other:
        conversionError(name, t, "un entero");
    }
    // Written as a negated range test so that NaN, which fails both comparisons, also ends in the
    // error.
    if (!(number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()))
        conversionError(name, t, "un entero de 32 bits");
    return qint32(number);
}

double Table::asFloat(const QString &name) const
{
    const Typed t = typedValue(name);
    if (t.value().isNull())
        return 0.0;
    switch (cell::categoryOf(t.kind)) {
    case Category::Number:
    case Category::Day:
        return cell::number(t.value());
    case Category::Text: {
        const QString text = t.value().toString().trimmed();
        if (text.isEmpty())
            return 0.0;
        bool ok = false;
        // Tried first in the C locale, then in the current one: "1,5" gives 1.5 where the locale
        // uses a decimal comma.
        double n = text.toDouble(&ok);
        if (!ok)
            n = QLocale().toDouble(text, &ok);
        if (!ok)
            conversionError(name, t, "un número");
        return n;
    }
    case Category::Logical:
    case Category::Other:
        conversionError(name, t, "un número");
    }
    return 0.0;
}

Money Table::asMoney(const QString &name) const
{
    // A null field reads as 0 through asFloat, so it gives a zero amount.
    const double value = asFloat(name);
    if (const auto money = Money::tryFromDouble(value))
        return *money;
    throw DataError(QStringLiteral("Tabla %1, fila %2: el importe del campo \"%3\" (%4) excede lo que el programa "
                                   "puede manejar")
                        .arg(m_name, currentRowLabel(), name, QString::number(value)));
}

QString Table::currentRowLabel() const
{
    if (m_state == State::Insert)
        return QStringLiteral("nueva");
    // The row is 1-based in file order, not in visible order.
    const int row = m_state == State::Edit ? m_editRow : rowAtPosition(m_position);
    return QString::number(row + 1);
}

bool Table::asLogical(const QString &name) const
{
    const Typed t = typedValue(name);
    if (t.value().isNull())
        return false;
    switch (cell::categoryOf(t.kind)) {
    case Category::Logical:
    case Category::Number:
        return cell::logical(t.value());
    case Category::Text: {
        // Text is trimmed and upper-cased, so " yes " counts as true. A blank text is null and
        // gives false.
        const QString text = t.value().toString().trimmed().toUpper();
        static const QStringList yes = {QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("YES"),
                                        QStringLiteral("Y")};
        static const QStringList no = {QStringLiteral("FALSE"), QStringLiteral("F"), QStringLiteral("NO"),
                                       QStringLiteral("N"), QString()};
        if (yes.contains(text))
            return true;
        if (no.contains(text))
            return false;
        // conversionError always throws, so control never falls into the next case.
        conversionError(name, t, "verdadero o falso");
    }
    case Category::Day:
    case Category::Other:
        conversionError(name, t, "verdadero o falso");
    }
    return false;
}

double Table::asDate(const QString &name) const
{
    const Typed t = typedValue(name);
    if (t.value().isNull())
        return 0.0;
    switch (cell::categoryOf(t.kind)) {
    case Category::Day:
    case Category::Number:
        // A Number field is taken as a day number as it stands.
        return cell::number(t.value());
    case Category::Text: {
        const QString text = t.value().toString().trimmed();
        if (text.isEmpty())
            return 0.0;
        if (const auto date = dates::parseDayMonthYear(text))
            return dates::fromQDate(*date);
        conversionError(name, t, "una fecha dd/mm/aaaa");
    }
    case Category::Logical:
    case Category::Other:
        conversionError(name, t, "una fecha");
    }
    return 0.0;
}

// ---- Editing ---------------------------------------------------------------

void Table::setState(State state)
{
    // The callback runs only on a real change of state.
    if (m_state == state)
        return;
    m_state = state;
    if (m_stateChanged)
        m_stateChanged();
}

void Table::requireBrowse(const char *what) const
{
    // Checks only that the table is open and writable, not that it is in browse state.
    requireOpen();
    if (!m_writable)
        throw DataError(
            QStringLiteral("La tabla %1 es de solo lectura: no se puede %2").arg(m_name, QLatin1String(what)));
}

void Table::edit()
{
    requireBrowse("editar");
    // A second edit() during an edit or insert leaves the buffer as it is.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (visibleCount() == 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene una fila para editar").arg(m_name));
    m_editRow = rowAtPosition(m_position);
    // The buffer is a copy; the shared rows stay as they are until post.
    m_buffer = m_data->data.rows[m_editRow];
    m_modified = false;
    setState(State::Edit);
}

void Table::insert()
{
    requireBrowse("agregar");
    // A pending edit is posted or dropped first. The new buffer holds one null cell per stored
    // field.
    checkBrowseMode();
    m_editRow = -1;
    m_buffer = QList<QVariant>(m_data->data.fields.size());
    m_modified = false;
    setState(State::Insert);
}

QVariant Table::convertForField(int column, const QVariant &value) const
{
    const FieldDef &field = m_data->data.fields[column];
    // Null and invalid values store as null whatever the field kind.
    if (!value.isValid() || value.isNull())
        return {};
    const auto fail = [&]() {
        throw DataError(QStringLiteral("Tabla %1: \"%2\" no es un valor válido para el campo \"%3\"")
                            .arg(m_name, value.toString(), field.name));
    };
    bool ok = true;
    switch (field.kind) {
    case FieldKind::Alpha: {
        // Paradox keeps one byte per character; a longer text is cut.
        QString text = value.toString();
        // The text is cut to the field size in characters: 12 characters into a 10-character field
        // keep the first 10. An empty text stores as null.
        if (field.size > 0)
            text.truncate(field.size);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldKind::Memo:
    case FieldKind::FormattedMemo: {
        const QString text = value.toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldKind::Short: {
        const int n = value.toInt(&ok);
        // The accepted range is -32767 to 32767, so -32768 fails.
        if (!ok || n < -32767 || n > 32767)
            fail();
        return n;
    }
    case FieldKind::Long:
    case FieldKind::AutoInc: {
        const int n = value.toInt(&ok);
        if (!ok)
            fail();
        return n;
    }
    case FieldKind::Number:
    case FieldKind::Currency:
    case FieldKind::Bcd:
    case FieldKind::Time: {
        const double n = value.toDouble(&ok);
        if (!ok)
            fail();
        return n;
    }
    case FieldKind::Date:
    case FieldKind::Timestamp:
        if (value.typeId() == QMetaType::QDate)
            return dates::fromQDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return dates::fromQDateTime(value.toDateTime());
        // A string must read as dd/mm/aaaa; any other type is tried as a day number.
        if (value.typeId() == QMetaType::QString) {
            if (const auto date = dates::parseDayMonthYear(value.toString()))
                return dates::fromQDate(*date);
            fail();
        }
        {
            const double n = value.toDouble(&ok);
            if (!ok)
                fail();
            return n;
        }
    case FieldKind::Logical:
        return value.toBool();
    case FieldKind::Blob:
    case FieldKind::Ole:
    case FieldKind::Graphic:
    case FieldKind::Bytes:
        return value.toByteArray();
    }
    return {};
}

void Table::setValue(const QString &name, const QVariant &value)
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(QStringLiteral("La tabla %1 no está en edición").arg(m_name));
    const FieldRef ref = resolve(name);
    if (ref.kind != FieldRef::Stored)
        throw DataError(QStringLiteral("Tabla %1: el campo \"%2\" es de solo lectura").arg(m_name, name));
    // Marks the row as modified even when the new value equals the old, so checkBrowseMode will
    // post it.
    m_buffer[ref.index] = convertForField(ref.index, value);
    m_modified = true;
}

void Table::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    setState(State::Browse);
}

void Table::remove()
{
    requireBrowse("borrar");
    // Any pending edit is dropped, not posted, before the deletion.
    cancel();
    if (visibleCount() == 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene una fila para borrar").arg(m_name));
    const int position = m_position;
    TableData updated = m_data->data;
    updated.rows.removeAt(rowAtPosition(position));
    if (m_fromMemory) {
        adopt(std::make_shared<LoadedTable>(std::move(updated), FileStamp{}));
    } else {
        if (const Status written = writeParadoxTable(m_path, updated); !written)
            throw DataError(written.error());
        readFile();
    }
    recomputeVisible();
    moveToFirst();
    if (visibleCount() > 0)
        moveTo(qMin(position, visibleCount() - 1));
    afterMove();
}

void Table::post()
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataError(QStringLiteral("La tabla %1 no está en edición").arg(m_name));
    const TableData &current = m_data->data;
    QList<QVariant> key;
    QStringList keyFields;
    // The key is the first keyFieldCount cells of the buffer, the same fields findKey uses.
    for (int i = 0; i < current.keyFieldCount; ++i) {
        key.append(m_buffer[i]);
        keyFields.append(current.fields[i].name);
    }
    if (!key.isEmpty()) {
        for (const int r : rowsWithKey(keyFields, key)) {
            // An edited row may keep its own key; any other row with equal key cells is a
            // duplicate.
            if (r != m_editRow) {
                QStringList shown;
                for (int i = 0; i < key.size(); ++i)
                    shown.append(keyFields[i] + QStringLiteral(" = ") + key[i].toString());
                throw DataError(QStringLiteral("Tabla %1: clave repetida, ya existe una fila con %2")
                                    .arg(m_name, shown.join(QStringLiteral(", "))));
            }
        }
    }
    TableData updated = current;
    if (m_state == State::Edit)
        updated.rows[m_editRow] = m_buffer;
    else
        updated.rows.append(m_buffer);

    if (m_fromMemory) {
        // Sorts the way the file would hold the rows: texts by UTF-16 order, everything else by
        // numberKey. The sort is stable, so rows with equal keys keep their order.
        if (updated.keyFieldCount > 0) {
            const int keys = updated.keyFieldCount;
            std::stable_sort(updated.rows.begin(), updated.rows.end(),
                             [&](const QList<QVariant> &a, const QList<QVariant> &b) {
                                 for (int i = 0; i < keys; ++i) {
                                     const Category c = cell::categoryOf(updated.fields[i].kind);
                                     if (c == Category::Text) {
                                         QString sa, sb;
                                         const int cmp = cell::textRef(a[i], sa).compare(cell::textRef(b[i], sb));
                                         if (cmp != 0)
                                             return cmp < 0;
                                     } else {
                                         const double x = cell::numberKey(a[i], c), y = cell::numberKey(b[i], c);
                                         if (x != y)
                                             return x < y;
                                     }
                                 }
                                 return false;
                             });
        }
        adopt(std::make_shared<LoadedTable>(std::move(updated), FileStamp{}));
    } else {
        // The writer replaces .DB and .PX through temporary files; reading
        // the result back proves it is readable and gives the key order.
        if (const Status written = writeParadoxTable(m_path, updated); !written)
            throw DataError(written.error());
        readFile();
    }
    // The buffer is cleared before recomputeVisible, while the state is still Edit or Insert.
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    recomputeVisible();
    moveToFirst();
    // The cursor goes to the posted row when it is still visible; otherwise it stays on the first
    // row.
    if (!key.isEmpty()) {
        for (const int r : rowsWithKey(keyFields, key)) {
            if (const int position = positionOfRow(r); position >= 0) {
                moveTo(position);
                break;
            }
        }
    }
    // Browse is set only after the cursor is placed, and the details are told last.
    setState(State::Browse);
    afterMove();
}

void Table::checkBrowseMode()
{
    // A changed row is saved before the cursor moves; an unchanged one is
    // simply left.
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Posting can throw, for example on a duplicate key; the move that called this then does not
    // happen.
    if (m_modified)
        post();
    else
        cancel();
}

} // namespace irvalta::data

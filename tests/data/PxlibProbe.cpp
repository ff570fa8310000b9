/*
 * Reads a Paradox table through pxlib alone, and runs a job in a forked child to learn which
 * signal ends it. readWithPxlib opens the .DB from a FILE and copies the header counts and field
 * descriptors into a PxlibView. It can then replace the document's index with a primary index read
 * from a .PX file, and attach a memo source chosen by MemoAccess. It then decodes every record
 * field by field, using the field sizes as running offsets. pxlib reports errors through a
 * callback into a local list, which any failure joins into view.error; a scope guard releases the
 * pxlib objects on every return after they exist.
 */
#include "PxlibProbe.h"

#include <QFile>
#include <QScopeGuard>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include <iconv.h>
#include <stdio.h>
extern "C" {
#include <paradox.h>
}

namespace irvalta::test {

namespace {

// Error callback handed to PX_new3 with a QStringList pointer as its user data. Warnings are
// dropped and every other level is appended, so failed() can quote them.
void collect(pxdoc_t *, int level, const char *message, void *data)
{
    if (level != PX_Warning)
        static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(message));
}

// Deleter for the unique_ptr<FILE> members; fclose is called only on non-null pointers, because
// unique_ptr skips the deleter when empty.
struct Closer {
    void operator()(FILE *f) const { std::fclose(f); }
};

// pxlib frees what it allocated for a memo file only when it opened the file
// itself (PX_set_blob_file): the stream and header of one given as a FILE
// are freed here.
void forgetBlobStream(pxdoc_t *doc)
{
    // The caller checks px_blob before calling, since this dereferences it unconditionally.
    pxblob_t *blob = doc->px_blob;
    doc->free(doc, blob->mb_stream);
    blob->mb_stream = nullptr;
    doc->free(doc, blob->mb_head);
    blob->mb_head = nullptr;
}

// PX_delete frees an index file's entries but not the key bytes each holds.
void freeIndexKeys(pxdoc_t *index)
{
    // px_data holds px_datalen primary-index entries; a null array makes the loop run zero times.
    auto *entries = static_cast<pxpindex_t *>(index->px_data);
    for (int i = 0; entries && i < index->px_datalen; ++i)
        index->free(index, entries[i].data);
}

} // namespace

// Each early return yields the view filled so far, with error set, so callers must check error
// before trusting rows or counts.
PxlibView readWithPxlib(const QString &dbPath, const QString &pxPath, const QString &mbPath, MemoAccess memo)
{
    PxlibView view;
    QStringList messages;
    // Builds the error as the failing call's name followed by every collected message, e.g.
    // "PX_open_fp index: a; b", and returns a copy of the view.
    const auto failed = [&](const char *call) {
        view.error = QLatin1String(call) + QStringLiteral(": ") + messages.join(QStringLiteral("; "));
        return view;
    };
    // Opened before any pxlib object exists, so this failure returns before the scope guard is set
    // up.
    std::unique_ptr<FILE, Closer> dbFile(std::fopen(QFile::encodeName(dbPath).constData(), "rb"));
    if (!dbFile)
        return failed("fopen");
    QByteArray mbBytes;
    std::unique_ptr<FILE, Closer> mbStream;
    std::unique_ptr<FILE, Closer> pxFile;
    pxdoc_t *doc = PX_new3(collect, nullptr, nullptr, nullptr, &messages);
    pxdoc_t *index = nullptr;
    // Declared after the FILE owners and mbBytes, so it runs before they are destroyed: pxlib is
    // torn down while its streams and the memo buffer still exist.
    const auto cleanup = qScopeGuard([&] {
        if (doc->px_blob && mbStream)
            forgetBlobStream(doc);
        PX_delete(doc); // leaves an attached index alone
        if (index) {
            freeIndexKeys(index);
            PX_delete(index);
        }
    });
    if (PX_open_fp(doc, dbFile.get()) < 0) {
        doc->px_indexdata = nullptr;
        return failed("PX_open_fp");
    }
    // numRecords bounds the record loop below, and the field lists are filled in descriptor order.
    const pxhead_t *head = doc->px_head;
    view.keyFields = head->px_primarykeyfields;
    view.codePage = head->px_doscodepage;
    view.numRecords = PX_get_num_records(doc);
    for (int i = 0; i < PX_get_num_fields(doc); ++i) {
        const pxfield_t *f = PX_get_field(doc, i);
        view.names.append(QString::fromLatin1(f->px_fname));
        view.typeCodes.append(quint8(f->px_ftype));
        view.sizes.append(f->px_flen);
    }
    // With no index path, the index pxlib built from the data blocks stays attached.
    if (!pxPath.isEmpty()) {
        pxFile.reset(std::fopen(QFile::encodeName(pxPath).constData(), "rb"));
        if (!pxFile)
            return failed("fopen index");
        index = PX_new3(collect, nullptr, nullptr, nullptr, &messages);
        if (PX_open_fp(index, pxFile.get()) < 0)
            return failed("PX_open_fp index");
        if (PX_read_primary_index(index) < 0)
            return failed("PX_read_primary_index");
        // The index pxlib built from the data blocks at PX_open_fp is
        // replaced, not freed, by the one read from the file.
        doc->free(doc, doc->px_indexdata);
        doc->px_indexdata = nullptr;
        if (PX_add_primary_index(doc, index) < 0)
            return failed("PX_add_primary_index");
    }
    // Both copy modes read the whole .MB into mbBytes and serve it through fmemopen; PaddedCopy
    // makes the buffer one zero byte longer than the file. mbBytes must outlive mbStream, which
    // the declaration order gives.
    if (memo == MemoAccess::PaddedCopy || memo == MemoAccess::ExactCopy) {
        QFile file(mbPath);
        if (!file.open(QIODevice::ReadOnly))
            return failed("open memo file");
        mbBytes = file.readAll();
        if (memo == MemoAccess::PaddedCopy)
            mbBytes.append('\0');
        mbStream.reset(fmemopen(mbBytes.data(), size_t(mbBytes.size()), "rb"));
        if (PX_set_blob_fp(doc, mbStream.get()) < 0)
            return failed("PX_set_blob_fp");
    } else if (memo == MemoAccess::File) {
        // Here pxlib opens the file itself; mbStream stays empty, so the guard does not call
        // forgetBlobStream.
        if (PX_set_blob_file(doc, QFile::encodeName(mbPath).constData()) < 0)
            return failed("PX_set_blob_file");
    }

    // One buffer is reused for every record; each PX_get_record overwrites it.
    QByteArray record(PX_get_recordsize(doc), '\0');
    for (int r = 0; r < view.numRecords; ++r) {
        if (!PX_get_record(doc, r, record.data()))
            return failed("PX_get_record");
        QList<QVariant> row;
        // Fields lie end to end in the record, so offsets accumulate: sizes 4, 30 and 8 put the
        // fields at 0, 4 and 34.
        int offset = 0;
        for (int i = 0; i < view.typeCodes.size(); ++i) {
            char *data = record.data() + offset;
            const int size = view.sizes[i];
            offset += size;
            // Stays an invalid QVariant when a converter returns 0 or less, or when the type code
            // is not handled.
            QVariant value;
            switch (view.typeCodes[i]) {
            case pxfAlpha: {
                char *text = nullptr;
                // pxlib allocates the text; it is copied into a QByteArray and then released with
                // the document's own free function.
                if (PX_get_data_alpha(doc, data, size, &text) > 0 && text) {
                    value = QByteArray(text);
                    doc->free(doc, text);
                }
                break;
            }
            case pxfShort: {
                short v = 0;
                if (PX_get_data_short(doc, data, size, &v) > 0)
                    value = int(v);
                break;
            }
            case pxfLong:
            case pxfDate:
            case pxfTime:
            case pxfAutoInc: {
                long v = 0;
                // Date, time and autoinc values are kept as the raw long that pxlib gives,
                // narrowed to int.
                if (PX_get_data_long(doc, data, size, &v) > 0)
                    value = int(v);
                break;
            }
            case pxfNumber:
            case pxfCurrency:
            case pxfTimestamp: {
                double v = 0;
                if (PX_get_data_double(doc, data, size, &v) > 0)
                    value = v;
                break;
            }
            case pxfLogical: {
                char v = 0;
                if (PX_get_data_byte(doc, data, size, &v) > 0)
                    value = v != 0;
                break;
            }
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb:
            case pxfBLOb: {
                // With no memo source attached, memo and blob fields are left null and never read.
                if (memo == MemoAccess::None)
                    break;
                int mod = 0, blobSize = 0;
                char *blob = nullptr;
                if (PX_get_data_blob(doc, data, size, &mod, &blobSize, &blob) > 0 && blob) {
                    // The length is passed explicitly, so memo bytes containing zeros are kept
                    // whole.
                    value = QByteArray(blob, blobSize);
                    doc->free(doc, blob);
                }
                break;
            }
            default:
                break;
            }
            row.append(value);
        }
        view.rows.append(row);
    }
    return view;
}

// Flushes every stdio stream first, so buffered output is not written twice by both parent and
// child after fork.
int signalOfChild(void (*job)(const char *), const char *argument)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Die quietly: without the test framework's crash handler, and with
        // the C library's fatal message on a silenced stderr.
        for (const int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            std::signal(s, SIG_DFL);
        // Sends glibc's fatal-error text to stderr instead of the terminal, and the following
        // lines point stderr at /dev/null.
        setenv("LIBC_FATAL_STDERR_", "1", 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        job(argument);
        // _exit leaves without running exit handlers or flushing the stdio buffers the child
        // inherited.
        _exit(0);
    }
    int status = 0;
    // A child that exits normally with any code gives 0; only death by a signal returns that
    // signal's number.
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace irvalta::test

/* See paradox.h. Header layout: little-endian control fields; record
 * values big-endian with the sign bit flipped, all-zero bytes for an empty
 * field (as src/data/ParadoxFormat.h describes). */
#include "paradox.h"

#include <stdlib.h>
#include <string.h>

/* Byte offsets into the file header. kCommonHeaderEnd and kDataHeaderEnd are where the field
   descriptors start in the shorter and the longer header layouts. */
enum {
    kRecordSize = 0x00,
    kHeaderSize = 0x02,
    kFileType = 0x04,
    kNumRecords = 0x06,
    kNumFields = 0x21,
    kKeyFields = 0x23,
    kFileVersion = 0x39,
    kCodePage = 0x6A,
    kCommonHeaderEnd = 0x58,
    kDataHeaderEnd = 0x78
};

/* Builds a little-endian 16-bit value in the range 0..65535, so bytes 0x34 0x12 give 0x1234.
   Callers cast the result to short where the field is signed. */
static int le16(const unsigned char *p) { return p[0] | p[1] << 8; }

static long le32(const unsigned char *p)
{
    /* Each byte is widened to unsigned long before shifting, so p[3] << 24 cannot overflow a
       signed int. */
    return (long)((unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16
                  | (unsigned long)p[3] << 24);
}

/* Reports through the optional handler and always returns -1, which lets callers write return
   fail(...). */
static int fail(pxdoc_t *doc, int type, const char *message)
{
    if (doc->errorhandler)
        doc->errorhandler(doc, type, message, doc->errorhandler_user_data);
    return -1;
}

/* The allocation callbacks are accepted but ignored, and every allocation here uses the C library.
   calloc leaves px_head NULL, so PX_delete works on a document that was never opened. */
pxdoc_t *PX_new3(void (*errorhandler)(pxdoc_t *p, int type, const char *msg, void *data),
                 void *(*allocproc)(pxdoc_t *p, size_t size, const char *caller),
                 void *(*reallocproc)(pxdoc_t *p, void *mem, size_t size, const char *caller),
                 void (*freeproc)(pxdoc_t *p, void *mem), void *errorhandler_user_data)
{
    (void)allocproc;
    (void)reallocproc;
    (void)freeproc;
    pxdoc_t *doc = calloc(1, sizeof *doc);
    if (!doc)
        return NULL;
    doc->errorhandler = errorhandler;
    doc->errorhandler_user_data = errorhandler_user_data;
    return doc;
}

/* Accepts a partly built head. The fields come from calloc, so names not yet set are NULL. The
   loop trusts px_numfields, which stays 0 until the field array exists. */
static void freeHead(pxhead_t *head)
{
    if (!head)
        return;
    if (head->px_fields)
        for (int i = 0; i < head->px_numfields; ++i)
            free(head->px_fields[i].px_fname);
    free(head->px_fields);
    free(head);
}

void PX_delete(pxdoc_t *doc)
{
    if (!doc)
        return;
    freeHead(doc->px_head);
    free(doc);
}

/* Reads the fixed prefix, checks it, then rereads the whole header from offset 0. It returns 0 on
   success. Any failure returns -1 and leaves the document's previous head untouched. */
int PX_open_fp(pxdoc_t *doc, FILE *fp)
{
    /* The buffer is sized for the longer layout, but only kCommonHeaderEnd bytes are read into it.
       Every offset taken from it lies below that size. */
    unsigned char common[kDataHeaderEnd];
    if (!doc || !fp)
        return -1;
    if (fseek(fp, 0, SEEK_SET) != 0 || fread(common, 1, kCommonHeaderEnd, fp) != kCommonHeaderEnd)
        return fail(doc, PX_IOError, "Could not read header of paradox file.");
    const int headerSize = le16(common + kHeaderSize);
    const int numFields = (short)le16(common + kNumFields);
    const int version = common[kFileVersion];
    const int fileType = common[kFileType];
    /* Only files of version 5 or later with type 0 or 2 have the longer header, with descriptors
       at 0x78 and a code page. For example, version 7, type 2 gives 0x78, while version 4 gives
       0x58 and code page 0. */
    const int dataHeader = version >= 5 && (fileType == 0 || fileType == 2);
    const int descriptors = dataHeader ? kDataHeaderEnd : kCommonHeaderEnd;
    /* Reading the count as a signed short turns 0xFFFF into -1, which is rejected. The header must
       reach the descriptor start, so the later reads of the key and code-page offsets stay inside
       it. */
    if (numFields < 1 || numFields > 255 || headerSize < descriptors)
        return fail(doc, PX_RuntimeError, "Paradox file has a damaged header.");

    unsigned char *header = malloc((size_t)headerSize);
    if (!header)
        return fail(doc, PX_MemoryError, "Could not allocate memory for the header.");
    if (fseek(fp, 0, SEEK_SET) != 0 || fread(header, 1, (size_t)headerSize, fp) != (size_t)headerSize) {
        free(header);
        return fail(doc, PX_IOError, "Could not read header of paradox file.");
    }

    pxhead_t *head = calloc(1, sizeof *head);
    if (head)
        head->px_fields = calloc((size_t)numFields, sizeof *head->px_fields);
    if (!head || !head->px_fields) {
        free(header);
        freeHead(head);
        return fail(doc, PX_MemoryError, "Could not allocate memory for the field descriptors.");
    }
    head->px_recordsize = le16(header + kRecordSize);
    head->px_headersize = headerSize;
    head->px_filetype = fileType;
    head->px_numrecords = (int)le32(header + kNumRecords);
    head->px_numfields = numFields;
    head->px_primarykeyfields = (short)le16(header + kKeyFields);
    head->px_fileversion = version;
    head->px_doscodepage = dataHeader ? le16(header + kCodePage) : 0;

    /* Descriptors (type, length), the table name pointer, one pointer per
     * field, the table name, then the field names, each ending in NUL. */
    long at = descriptors;
    /* Each descriptor takes 2 bytes. For example, 3 fields starting at 0x78 need headerSize of at
       least 0x7E. */
    if (at + 2L * numFields > headerSize) {
        free(header);
        freeHead(head);
        return fail(doc, PX_RuntimeError, "Field descriptors lie past the header.");
    }
    for (int i = 0; i < numFields; ++i, at += 2) {
        head->px_fields[i].px_ftype = (char)header[at];
        head->px_fields[i].px_flen = header[at + 1];
        /* BCD fields declare their decimals where the others give their length. */
        if (header[at] == 0x17) {
            head->px_fields[i].px_fdc = header[at + 1];
            head->px_fields[i].px_flen = 17;
        }
    }
    /* Skips the 4-byte table name pointer, 4 bytes per field pointer, and a table name area of 261
       or 79 bytes depending on the version. For example, 3 fields at version 7 give 0x7E + 4 + 12
       + 79 = 221. If this lands past the header, the first name scan fails. */
    at += 4 + 4L * numFields + (version >= 12 ? 261 : 79);
    for (int i = 0; i < numFields; ++i) {
        /* A name that reaches the end of the header without a NUL is rejected, not read past the
           buffer. */
        long end = at;
        while (end < headerSize && header[end] != 0)
            ++end;
        if (end >= headerSize) {
            free(header);
            freeHead(head);
            return fail(doc, PX_RuntimeError, "Field names lie past the header.");
        }
        /* The copy includes the terminating NUL. */
        head->px_fields[i].px_fname = malloc((size_t)(end - at + 1));
        if (!head->px_fields[i].px_fname) {
            free(header);
            freeHead(head);
            return fail(doc, PX_MemoryError, "Could not allocate memory for a field name.");
        }
        memcpy(head->px_fields[i].px_fname, header + at, (size_t)(end - at + 1));
        at = end + 1;
    }
    free(header);
    /* The old head is freed only after every step has succeeded. */
    freeHead(doc->px_head);
    doc->px_head = head;
    return 0;
}

/* The returned pointer points into the current head. It stays valid until the next successful open
   or PX_delete. */
pxfield_t *PX_get_field(pxdoc_t *doc, int i)
{
    if (!doc || !doc->px_head || i < 0 || i >= doc->px_head->px_numfields) {
        if (doc)
            fail(doc, PX_RuntimeError, "Field number out of range.");
        return NULL;
    }
    return &doc->px_head->px_fields[i];
}

int PX_get_num_fields(pxdoc_t *doc)
{
    /* Returns -1 when there is no document or no header has been read. */
    return doc && doc->px_head ? doc->px_head->px_numfields : -1;
}

int PX_get_num_records(pxdoc_t *doc)
{
    return doc && doc->px_head ? doc->px_head->px_numrecords : -1;
}

int PX_get_recordsize(pxdoc_t *doc)
{
    return doc && doc->px_head ? doc->px_head->px_recordsize : -1;
}

/* The bytes of a number field in host order with the sign bit put back:
 * positive values are stored with it set, negative ones with every bit of a
 * float inverted, or as plain two's complement for integers. 0: empty. */
static int numberBytes(const char *data, int len, int invertNegative, unsigned char *out)
{
    /* A field whose bytes are all zero is empty, and the caller sets the value to 0. */
    int empty = 1;
    for (int i = 0; i < len; ++i)
        if (data[i] != 0)
            empty = 0;
    if (empty)
        return 0;
    for (int i = 0; i < len; ++i)
        out[i] = (unsigned char)data[i];
    /* If the stored top bit is set, the value is positive and clearing the bit restores it.
       Otherwise a double has every bit inverted, and an integer gets the bit set. For example, a
       short stored as 0x7F 0xFB becomes 0xFF 0xFB, which is -5. */
    if (out[0] & 0x80)
        out[0] &= 0x7f;
    else if (invertNegative)
        for (int i = 0; i < len; ++i)
            out[i] = (unsigned char)~out[i];
    else
        out[0] |= 0x80;
    return 1;
}

int PX_get_data_double(pxdoc_t *doc, char *data, int len, double *value)
{
    unsigned char b[8];
    if (len != 8)
        return fail(doc, PX_RuntimeError, "A double takes 8 bytes.");
    if (!numberBytes(data, 8, 1, b)) {
        *value = 0;
        return 0;
    }
    /* The restored bytes are big-endian and are assembled most significant first. The resulting
       bits are then taken as the host's 8-byte double. For example, -1.0 is stored as
       0x400FFFFFFFFFFFFF and restored to 0xBFF0000000000000. */
    unsigned long long bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | b[i];
    memcpy(value, &bits, sizeof *value);
    return 1;
}

int PX_get_data_long(pxdoc_t *doc, char *data, int len, long *value)
{
    unsigned char b[4];
    if (len != 4)
        return fail(doc, PX_RuntimeError, "A long integer takes 4 bytes.");
    if (!numberBytes(data, 4, 0, b)) {
        *value = 0;
        return 0;
    }
    const unsigned long bits = (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
    *value = (long)(int)(unsigned int)bits;
    return 1;
}

int PX_get_data_short(pxdoc_t *doc, char *data, int len, short int *value)
{
    unsigned char b[2];
    if (len != 2)
        return fail(doc, PX_RuntimeError, "A short integer takes 2 bytes.");
    if (!numberBytes(data, 2, 0, b)) {
        *value = 0;
        return 0;
    }
    *value = (short int)(unsigned short)(b[0] << 8 | b[1]);
    return 1;
}

int PX_get_data_byte(pxdoc_t *doc, char *data, int len, char *value)
{
    unsigned char b[1];
    if (len != 1)
        return fail(doc, PX_RuntimeError, "A logical takes 1 byte.");
    if (!numberBytes(data, 1, 0, b)) {
        *value = 0;
        return 0;
    }
    *value = (char)b[0];
    return 1;
}

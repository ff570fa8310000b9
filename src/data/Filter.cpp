/*
 * Compiles filter text such as "(RUBRO = 5) and (FECHA > '01/01/2020')" into a tree of nodes and
 * then tests rows against it. The Parser reads the text one token ahead and descends recursively,
 * with "or" binding looser than "and". It binds each comparison to a column and a cell category,
 * and turns the literal into that category's form once, at compile time. compile also records the
 * equalities when the whole tree is an and-chain of "=" comparisons. matches walks the tree for
 * each row, reading cells through the cell helpers.
 */
#include "Filter.h"

#include "util/Date.h"
#include "util/Messages.h"

#include <QHash>

namespace irvalta::data {

// Inner quotes are doubled: O'Brien becomes 'O''Brien', which advance() reads back as O'Brien.
QString quoteFilterText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The date is wrapped in quotes because a Day field accepts only a Text token.
QString quoteFilterDate(double days)
{
    return QLatin1Char('\'') + dates::toText(days) + QLatin1Char('\'');
}

namespace {

using Node = CompiledFilter::Node;
using NodeKind = CompiledFilter::NodeKind;
using Op = CompiledFilter::Op;
using cell::Category;

enum class Tok { End, LParen, RParen, Operator, Name, Number, Text };

// pos is where the token starts in the filter text, and every FilterError position comes from it.
// op has meaning only for Operator tokens.
struct Token {
    Tok kind = Tok::End;
    int pos = 0;
    QString text; // Name and Number as written; Text without quotes, quotes undoubled
    Op op = Op::Equal;
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// isLetter accepts non-ASCII letters, so a name such as AÑO is read as one token.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
// Only ASCII digits count here, unlike isLetterOrNumber in isNameChar.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The Parser keeps references to the text, the fields and the CompiledFilter's node vector. m_tok
// is the current token and m_next the index just after it. Children are pushed before their
// parent, so the root is always the last node added.
class Parser {
public:
    // Field names are upper-cased so lookup ignores case. When two fields share a name,
    // QHash::insert keeps the later index. The first token is read here, ready for parseAll.
    Parser(const QString &text, const QList<FieldDef> &fields, std::vector<Node> &nodes)
        : m_text(text), m_fields(fields), m_nodes(nodes)
    {
        for (int i = 0; i < fields.size(); ++i)
            m_columns.insert(fields[i].name.toUpper(), i);
        advance();
    }

    int parseAll()
    {
        const int root = parseExpression();
        // A leftover token is an error: in "(A = 1) (B = 2)" parsing stops at the second "(".
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("no se esperaba \"%1\"").arg(tokenText(m_tok)), m_tok.pos);
        return root;
    }

private:
    [[noreturn]] void fail(const QString &reason, int pos) const { throw FilterError(reason, m_text, pos); }

    static QString tokenText(const Token &t)
    {
        switch (t.kind) {
        case Tok::LParen:
            return QStringLiteral("(");
        case Tok::RParen:
            return QStringLiteral(")");
        case Tok::Text:
            return quoteFilterText(t.text);
        case Tok::Operator:
        case Tok::Name:
        case Tok::Number:
        case Tok::End:
            break;
        }
        return t.text;
    }

    // Each call reads exactly one token starting at m_next. End is reported at the text's length
    // once only blanks remain.
    void advance()
    {
        int i = m_next;
        const int n = int(m_text.size());
        while (i < n && isBlank(m_text[i]))
            ++i;
        Token t;
        t.pos = i;
        if (i >= n) {
            t.kind = Tok::End;
            m_tok = t;
            m_next = i;
            return;
        }
        const QChar c = m_text[i];
        if (c == QLatin1Char('(')) {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == QLatin1Char('=')) {
            t.kind = Tok::Operator;
            t.op = Op::Equal;
            t.text = QStringLiteral("=");
            ++i;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.kind = Tok::Operator;
            const QChar d = i + 1 < n ? m_text[i + 1] : QChar();
            if (c == QLatin1Char('<') && d == QLatin1Char('>')) {
                t.op = Op::NotEqual;
                i += 2;
            } else if (d == QLatin1Char('=')) {
                t.op = c == QLatin1Char('<') ? Op::LessOrEqual : Op::GreaterOrEqual;
                i += 2;
            } else {
                t.op = c == QLatin1Char('<') ? Op::Less : Op::Greater;
                i += 1;
            }
            t.text = m_text.mid(t.pos, i - t.pos);
        } else if (c == QLatin1Char('\'')) {
            t.kind = Tok::Text;
            ++i;
            for (;;) {
                if (i >= n)
                    fail(messages::unclosedText(), t.pos);
                if (m_text[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && m_text[i + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += m_text[i++];
            }
        } else if (isDigit(c) || (c == QLatin1Char('-') && i + 1 < n && isDigit(m_text[i + 1]))) {
            t.kind = Tok::Number;
            ++i;
            while (i < n && isDigit(m_text[i]))
                ++i;
            if (i + 1 < n && m_text[i] == QLatin1Char('.') && isDigit(m_text[i + 1])) {
                ++i;
                while (i < n && isDigit(m_text[i]))
                    ++i;
            }
            // A number running into a name character, such as "12ab", is rejected.
            if (i < n && isNameChar(m_text[i]))
                fail(messages::badNumber(), t.pos);
            t.text = m_text.mid(t.pos, i - t.pos);
        } else if (isNameStart(c)) {
            t.kind = Tok::Name;
            while (i < n && isNameChar(m_text[i]))
                ++i;
            t.text = m_text.mid(t.pos, i - t.pos);
        } else {
            fail(QStringLiteral("carácter no válido \"%1\"").arg(c), i);
        }
        m_tok = t;
        m_next = i;
    }

    // Keywords are Name tokens compared without case, so "AND" and "and" are the same word.
    bool atWord(const char *word) const
    {
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    int add(Node node)
    {
        m_nodes.push_back(std::move(node));
        return int(m_nodes.size()) - 1;
    }

    // Both chains are left-associative, and "and" binds tighter than "or": "A = 1 or B = 2 and C =
    // 3" parses as A = 1 or (B = 2 and C = 3).
    int parseExpression()
    {
        int left = parseConjunct();
        while (atWord("or")) {
            advance();
            Node n;
            n.kind = NodeKind::Or;
            n.left = left;
            n.right = parseConjunct();
            left = add(std::move(n));
        }
        return left;
    }

    int parseConjunct()
    {
        int left = parseTerm();
        while (atWord("and")) {
            advance();
            Node n;
            n.kind = NodeKind::And;
            n.left = left;
            n.right = parseTerm();
            left = add(std::move(n));
        }
        return left;
    }

    // A term is either a parenthesised expression or field, operator, value. A keyword cannot
    // stand as a field name. The value must be a number, a quoted text, or the word true or false.
    int parseTerm()
    {
        if (m_tok.kind == Tok::LParen) {
            // Bounds keep the recursion of parsing and evaluation shallow.
            if (++m_depth > kMaxDepth)
                fail(QStringLiteral("demasiados paréntesis anidados"), m_tok.pos);
            advance();
            const int inner = parseExpression();
            --m_depth;
            if (m_tok.kind != Tok::RParen)
                fail(m_tok.kind == Tok::End
                         ? QStringLiteral("falta \")\" antes del final")
                         : QStringLiteral("se esperaba \")\" en lugar de \"%1\"").arg(tokenText(m_tok)),
                     m_tok.pos);
            advance();
            return inner;
        }
        if (m_tok.kind != Tok::Name || atWord("and") || atWord("or") || atWord("true") || atWord("false"))
            fail(m_tok.kind == Tok::End
                     ? QStringLiteral("falta un nombre de campo antes del final")
                     : QStringLiteral("se esperaba un nombre de campo en lugar de \"%1\"").arg(tokenText(m_tok)),
                 m_tok.pos);
        const Token field = m_tok;
        // This counter covers every comparison in the whole text, not just the ones inside one
        // pair of parentheses.
        if (++m_comparisons > kMaxComparisons)
            fail(QStringLiteral("demasiadas comparaciones"), m_tok.pos);
        advance();
        if (m_tok.kind != Tok::Operator)
            fail(m_tok.kind == Tok::End
                     ? QStringLiteral("falta una comparación después de \"%1\"").arg(field.text)
                     : QStringLiteral("se esperaba =, <>, < o > en lugar de \"%1\"").arg(tokenText(m_tok)),
                 m_tok.pos);
        const Op op = m_tok.op;
        advance();
        const Token value = m_tok;
        if (value.kind != Tok::Number && value.kind != Tok::Text
            && !(value.kind == Tok::Name && (atWord("true") || atWord("false"))))
            fail(m_tok.kind == Tok::End
                     ? QStringLiteral("falta un valor antes del final")
                     : QStringLiteral("se esperaba un valor en lugar de \"%1\"").arg(tokenText(m_tok)),
                 m_tok.pos);
        advance();
        return add(bind(field, op, value));
    }

    Node bind(const Token &field, Op op, const Token &value) const
    {
        // A field name from the text is looked up without regard to case.
        const int column = m_columns.value(field.text.toUpper(), -1);
        if (column < 0)
            fail(QStringLiteral("no existe el campo \"%1\"").arg(field.text), field.pos);
        Node n;
        n.kind = NodeKind::Compare;
        n.column = column;
        n.op = op;
        n.category = cell::categoryOf(m_fields[column].kind);
        const QString fieldName = m_fields[column].name;
        const auto mismatch = [&](const QString &what) {
            fail(QStringLiteral("%1 no se puede comparar con el campo \"%2\"").arg(what, fieldName), value.pos);
        };
        switch (n.category) {
        case Category::Number:
            if (value.kind == Tok::Number) {
                n.number = value.text.toDouble();
            } else if (value.kind == Tok::Text) {
                bool ok = false;
                n.number = value.text.trimmed().toDouble(&ok);
                if (!ok)
                    mismatch(quoteFilterText(value.text));
            } else {
                mismatch(value.text);
            }
            n.number = cell::numberKey(n.number);
            break;
        case Category::Text:
            // A number literal is kept as its written text, so NOMBRE = 10 compares with "10".
            if (value.kind == Tok::Name)
                mismatch(value.text);
            n.text = value.text;
            break;
        case Category::Day:
            if (value.kind != Tok::Text)
                mismatch(value.text);
            // Only a quoted dd/mm/aaaa date is accepted; it is stored as that date's day count.
            if (const auto date = dates::parseDayMonthYear(value.text))
                n.number = dates::fromQDate(*date);
            else
                fail(QStringLiteral("%1 no es una fecha dd/mm/aaaa").arg(quoteFilterText(value.text)), value.pos);
            break;
        case Category::Logical:
            if (value.kind == Tok::Name || value.kind == Tok::Text) {
                const QString word = value.text.trimmed();
                if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    n.number = 1.0;
                else if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    n.number = 0.0;
                else
                    mismatch(value.kind == Tok::Text ? quoteFilterText(value.text) : value.text);
            } else {
                mismatch(value.text);
            }
            // This check runs after the value has been validated, so a bad value is reported
            // before a bad operator.
            if (op != Op::Equal && op != Op::NotEqual)
                fail(QStringLiteral("el campo \"%1\" es verdadero o falso: solo admite = y <>").arg(fieldName),
                     field.pos);
            break;
        case Category::Other:
            fail(QStringLiteral("el campo \"%1\" contiene datos binarios y no se puede filtrar").arg(fieldName),
                 field.pos);
        }
        return n;
    }

    const QString &m_text;
    const QList<FieldDef> &m_fields;
    std::vector<Node> &m_nodes;
    QHash<QString, int> m_columns;
    Token m_tok;
    int m_next = 0;
    int m_depth = 0;
    int m_comparisons = 0;
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxComparisons = 1000;
};

// Returns whether the chain holds nothing but equalities.
bool collectEqualities(const std::vector<Node> &nodes, int index, std::vector<CompiledFilter::Equality> &out)
{
    // Only And nodes are walked. An Or node or a non-"=" comparison makes the result false, but
    // equalities already found stay in out. For "(A = 1) and (B > 2)", out holds A = 1 and the
    // result is false.
    const Node &n = nodes[index];
    if (n.kind == NodeKind::And) {
        const bool left = collectEqualities(nodes, n.left, out);
        const bool right = collectEqualities(nodes, n.right, out);
        return left && right;
    }
    if (n.kind == NodeKind::Compare && n.op == Op::Equal) {
        CompiledFilter::Equality e;
        e.column = n.column;
        e.isText = n.category == Category::Text;
        e.number = n.number;
        e.text = n.text;
        out.push_back(std::move(e));
        return true;
    }
    return false;
}

template <typename T>
bool applyOp(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::Equal:
        return a == b;
    case Op::NotEqual:
        return a != b;
    case Op::Less:
        return a < b;
    case Op::Greater:
        return a > b;
    case Op::LessOrEqual:
        return a <= b;
    case Op::GreaterOrEqual:
        return a >= b;
    }
    return false;
}

} // namespace

// Blank text returns before parsing, with no nodes. A parse failure throws FilterError out of
// compile.
CompiledFilter CompiledFilter::compile(const QString &text, const QList<FieldDef> &fields)
{
    CompiledFilter f;
    f.m_text = text;
    bool blank = true;
    for (const QChar c : text)
        blank = blank && isBlank(c);
    if (blank)
        return f;
    Parser parser(text, fields, f.m_nodes);
    f.m_root = parser.parseAll();
    f.m_onlyEqualities = collectEqualities(f.m_nodes, f.m_root, f.m_equalities);
    return f;
}

bool CompiledFilter::matches(const QList<QVariant> &row) const
{
    return m_root < 0 || eval(m_root, row);
}

// Evaluation short-circuits. row must have at least as many cells as the field list the filter was
// compiled against.
bool CompiledFilter::eval(int index, const QList<QVariant> &row) const
{
    const Node &n = m_nodes[size_t(index)];
    switch (n.kind) {
    case NodeKind::And:
        return eval(n.left, row) && eval(n.right, row);
    case NodeKind::Or:
        return eval(n.left, row) || eval(n.right, row);
    case NodeKind::Compare:
        return compare(n, row[n.column]);
    }
    return false;
}

// Day comparison drops the time of day, so '01/02/2020' equals any moment of that day. Text
// comparison goes by UTF-16 code units and is case-sensitive, so "a" sorts after "B".
bool CompiledFilter::compare(const Node &n, const QVariant &v) const
{
    switch (n.category) {
    case Category::Number:
        return applyOp(n.op, cell::number(v), n.number);
    case Category::Day:
        return applyOp(n.op, cell::day(cell::number(v)), n.number);
    case Category::Logical:
        return applyOp(n.op, cell::logical(v) ? 1.0 : 0.0, n.number);
    case Category::Text: {
        QString scratch;
        const QString &t = cell::textRef(v, scratch);
        return applyOp(n.op, t.compare(n.text), 0);
    }
    case Category::Other:
        break;
    }
    return false;
}

} // namespace irvalta::data

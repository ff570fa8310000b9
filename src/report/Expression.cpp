#include "report/Expression.h"

#include "report/RowSource.h"
#include "util/Messages.h"
#include "util/Money.h"

#include <QLocale>

namespace irvalta::report {

struct Expression::Node {
    // Number keeps `number`, while Text and Field keep `text`. Negate uses only `left` and the
    // binary kinds use both children. Sum uses `left` as its argument, and Count has no children.
    enum class Kind { Number, Text, Field, Negate, Add, Subtract, Multiply, Divide, Sum, Count };
    Kind kind = Kind::Number;
    double number = 0;
    QString text; // Text: the literal; Field: the name
    // The slot in the caller's aggregate vector; it stays -1 for nodes that are not aggregates.
    int aggregate = -1;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = Expression::Node;
using Kind = Node::Kind;

std::unique_ptr<Node> makeNode(Kind kind)
{
    auto n = std::make_unique<Node>();
    n->kind = kind;
    return n;
}

class Parser {
public:
    explicit Parser(const QString &source) : m_s(source) {}

    // After the top-level sum, any leftover character is an error; for example, "a b" stops at the
    // b and fails there.
    std::unique_ptr<Node> parseAll()
    {
        auto node = sum();
        skipBlanks();
        if (m_i < m_s.size())
            fail(QStringLiteral("no se esperaba \"%1\"").arg(m_s[m_i]));
        return node;
    }
    int aggregates() const { return m_aggregates; }

private:
    // m_i is 0-based and the reported position is 1-based, so a fault at index 0 is reported as
    // position 1.
    [[noreturn]] void fail(const QString &message) const { throw Expression::SyntaxError{int(m_i) + 1, message}; }

    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }

    // Blanks are skipped before each test, so operators and parentheses may have spaces around
    // them.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    std::unique_ptr<Node> binary(Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto n = makeNode(kind);
        n->left = std::move(left);
        n->right = std::move(right);
        return n;
    }

    std::unique_ptr<Node> sum()
    {
        auto node = product();
        // Looping rather than recursing makes the operators left-associative: "a-b-c" parses as
        // (a-b)-c.
        for (;;) {
            if (take(QLatin1Char('+')))
                node = binary(Kind::Add, std::move(node), product());
            else if (take(QLatin1Char('-')))
                node = binary(Kind::Subtract, std::move(node), product());
            else
                return node;
        }
    }

    std::unique_ptr<Node> product()
    {
        // Sum takes its operands from product, so * and / bind tighter: "1+2*3" becomes Add(1,
        // Multiply(2, 3)).
        auto node = unary();
        for (;;) {
            if (take(QLatin1Char('*')))
                node = binary(Kind::Multiply, std::move(node), unary());
            else if (take(QLatin1Char('/')))
                node = binary(Kind::Divide, std::move(node), unary());
            else
                return node;
        }
    }

    std::unique_ptr<Node> unary()
    {
        // Unary minus recurses into itself, so "--x" nests two Negates, and it binds tighter than
        // * and /.
        if (take(QLatin1Char('-'))) {
            auto n = makeNode(Kind::Negate);
            n->left = unary();
            return n;
        }
        return primary();
    }

    std::unique_ptr<Node> primary()
    {
        skipBlanks();
        if (m_i >= m_s.size())
            fail(QStringLiteral("falta un valor al final"));
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('(')) {
            ++m_i;
            auto node = sum();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("falta \")\""));
            return node;
        }
        if (c == QLatin1Char('\''))
            return textLiteral();
        if (c.isDigit() || c == QLatin1Char('.'))
            return numberLiteral();
        if (c.isLetter() || c == QLatin1Char('_'))
            return nameOrCall();
        fail(QStringLiteral("no se esperaba \"%1\"").arg(c));
    }

    std::unique_ptr<Node> textLiteral()
    {
        ++m_i; // opening quote
        auto n = makeNode(Kind::Text);
        for (;;) {
            if (m_i >= m_s.size())
                fail(messages::unclosedText());
            if (m_s[m_i] == QLatin1Char('\'')) {
                // A doubled quote inside a text stands for one quote: 'a''b' gives a'b.
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == QLatin1Char('\'')) {
                    n->text += QLatin1Char('\'');
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return n;
            }
            n->text += m_s[m_i++];
        }
    }

    std::unique_ptr<Node> numberLiteral()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
            ++m_i;
        bool ok = false;
        const double value = m_s.mid(start, m_i - start).toDouble(&ok); // QString::toDouble is locale-free
        if (!ok) {
            m_i = start;
            fail(messages::badNumber());
        }
        auto n = makeNode(Kind::Number);
        n->number = value;
        return n;
    }

    std::unique_ptr<Node> nameOrCall()
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size()
               && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_') || m_s[m_i] == QLatin1Char('.')))
            ++m_i;
        const QString name = m_s.mid(start, m_i - start);
        // A name not followed by '(' is a field reference. Because take skips blanks, "SUM (x)" is
        // still a call.
        if (!take(QLatin1Char('('))) {
            auto n = makeNode(Kind::Field);
            n->text = name;
            return n;
        }
        const QString upper = name.toUpper();
        if (upper == QLatin1String("SUM") || upper == QLatin1String("COUNT")) {
            // m_inAggregate is true only while a SUM's argument is being parsed, which is how a
            // SUM or COUNT inside it is rejected.
            if (m_inAggregate) {
                m_i = start;
                fail(QStringLiteral("un SUM o COUNT dentro de otro"));
            }
            auto n = makeNode(upper == QLatin1String("SUM") ? Kind::Sum : Kind::Count);
            // Only SUM reads an argument. COUNT must be written "COUNT()", and anything inside the
            // parentheses fails at the missing ")".
            if (n->kind == Kind::Sum) {
                m_inAggregate = true;
                n->left = sum();
                m_inAggregate = false;
            }
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("falta \")\""));
            // Slots are numbered as aggregates close; since they cannot nest, this is their
            // textual order, so "SUM(a)+COUNT()" gets slots 0 and 1.
            n->aggregate = m_aggregates++;
            return n;
        }
        // The position is reset so the error points at the start of the unknown name.
        m_i = start;
        fail(QStringLiteral("función desconocida \"%1\"").arg(name));
    }

    const QString &m_s;
    qsizetype m_i = 0;
    int m_aggregates = 0;
    bool m_inAggregate = false;
};

bool isText(const QVariant &v)
{
    // Only an actual QString counts as text. A string such as "12" is still treated as a number
    // wherever text is not tested.
    return v.metaType().id() == QMetaType::QString;
}

bool isNumber(const QVariant &v)
{
    // Money is read exactly; everything else through QVariant's own conversion.
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Money>())
        return true;
    bool ok = false;
    v.toDouble(&ok);
    return ok;
}

double toNumber(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    // Values that cannot be converted, including empty fields, count as 0.
    return isNumber(v) ? v.toDouble() : 0.0;
}

QString toText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (isText(v))
        return v.toString();
    if (isNumber(v)) {
        // Uses the default locale, no grouping and up to 15 significant digits, so 1234.5 prints
        // as "1234.5" with the locale's decimal separator.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(toNumber(v), 'g', 15);
    }
    return v.toString();
}

QVariant evaluateNode(const Node &n, const RowSource *rows, const std::vector<double> *aggregates)
{
    switch (n.kind) {
    case Kind::Number:
        return n.number;
    case Kind::Text:
        return n.text;
    case Kind::Field:
        return rows ? rows->value(n.text) : QVariant();
    case Kind::Negate: {
        const QVariant v = evaluateNode(*n.left, rows, aggregates);
        // An invalid operand stays an empty value instead of becoming a number.
        return v.isValid() ? QVariant(-toNumber(v)) : QVariant();
    }
    case Kind::Add: {
        const QVariant a = evaluateNode(*n.left, rows, aggregates);
        const QVariant b = evaluateNode(*n.right, rows, aggregates);
        // When either side is text, + joins the two sides as text: 'Total ' + 3 gives "Total 3".
        if (isText(a) || isText(b))
            return toText(a) + toText(b);
        return toNumber(a) + toNumber(b);
    }
    case Kind::Subtract:
        return toNumber(evaluateNode(*n.left, rows, aggregates)) - toNumber(evaluateNode(*n.right, rows, aggregates));
    case Kind::Multiply:
        return toNumber(evaluateNode(*n.left, rows, aggregates)) * toNumber(evaluateNode(*n.right, rows, aggregates));
    case Kind::Divide: {
        // The divisor is evaluated first; if it is zero, the result is empty and the left side is
        // never evaluated.
        const double divisor = toNumber(evaluateNode(*n.right, rows, aggregates));
        if (divisor == 0.0)
            return QVariant();
        return toNumber(evaluateNode(*n.left, rows, aggregates)) / divisor;
    }
    case Kind::Sum:
    case Kind::Count:
        // When aggregates is null, as it is while a SUM's argument is accumulated, an aggregate
        // reads as 0.
        return aggregates ? (*aggregates)[std::size_t(n.aggregate)] : 0.0;
    }
    return QVariant();
}

void accumulateNode(const Node &n, const RowSource *rows, std::vector<double> &aggregates)
{
    switch (n.kind) {
    case Kind::Sum:
        // The argument is evaluated against the current row with no slots, which is enough because
        // the parser rejects nested aggregates.
        aggregates[std::size_t(n.aggregate)] += toNumber(evaluateNode(*n.left, rows, nullptr));
        return;
    case Kind::Count:
        aggregates[std::size_t(n.aggregate)] += 1;
        return;
    case Kind::Number:
    case Kind::Text:
    case Kind::Field:
        return;
    case Kind::Negate:
    case Kind::Add:
    case Kind::Subtract:
    case Kind::Multiply:
    case Kind::Divide:
        // Negate has only a left child, so each child is checked before the walk descends into it.
        if (n.left)
            accumulateNode(*n.left, rows, aggregates);
        if (n.right)
            accumulateNode(*n.right, rows, aggregates);
        return;
    }
}

} // namespace

// These are defaulted here because the unique_ptr<Node> member needs Node to be a complete type,
// and it is only complete in this file.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &source)
{
    Parser parser(source);
    Expression e;
    e.m_source = source;
    e.m_root = parser.parseAll();
    e.m_aggregates = parser.aggregates();
    return e;
}

void Expression::accumulate(const RowSource *rows, std::vector<double> &aggregates) const
{
    if (m_root && m_aggregates > 0) {
        // resize keeps the running values already in the vector and adds zeroed slots only when
        // the vector is too short.
        aggregates.resize(std::size_t(m_aggregates), 0.0);
        accumulateNode(*m_root, rows, aggregates);
    }
}

QVariant Expression::evaluate(const RowSource *rows, const std::vector<double> &aggregates) const
{
    if (!m_root)
        return QVariant();
    // A shorter vector, for example one passed before any accumulate, is replaced by zeros, so
    // every aggregate reads as 0.
    if (int(aggregates.size()) < m_aggregates) {
        std::vector<double> zeros(std::size_t(m_aggregates), 0.0);
        return evaluateNode(*m_root, rows, &zeros);
    }
    return evaluateNode(*m_root, rows, &aggregates);
}

} // namespace irvalta::report

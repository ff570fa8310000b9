#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace irvalta::report {

class RowSource;

// The expressions of expression elements, over the fields of one row source:
//   numbers (1.5), texts in single quotes ('a''b'), field names (letters,
//   digits, '_' and '.', any case), parentheses, unary '-', '*', '/', '+', '-'
//   and the aggregates SUM(expression) and COUNT() over the rows printed so
//   far. '+' joins texts when either side is a text. An empty field counts
//   as 0 in arithmetic and as "" in a text; a division by zero gives an
//   empty value.
class Expression {
public:
    struct SyntaxError {
        int position; // 1-based character position in the source
        QString message;
    };

    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Throws SyntaxError.
    static Expression parse(const QString &source);

    const QString &source() const { return m_source; }
    // The number of aggregates (SUM, COUNT) in the expression; their running
    // values live with the caller, in a vector of this size.
    int aggregateCount() const { return m_aggregates; }
    // Adds the current row of `rows` to each aggregate.
    void accumulate(const RowSource *rows, std::vector<double> &aggregates) const;
    QVariant evaluate(const RowSource *rows, const std::vector<double> &aggregates) const;

    struct Node;

private:
    QString m_source;
    std::unique_ptr<Node> m_root;
    int m_aggregates = 0;
};

} // namespace irvalta::report

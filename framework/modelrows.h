#pragma once

#include <QList>
#include <QtGlobal>

// A family's model table, or rows a test put in its place (a changed or an added model) until
// it gives an empty list back.
template <typename Model>
struct ReplacedModelRows
{
    static QList<Model> &rows()
    {
        static QList<Model> replaced;
        return replaced;
    }
    // The row of a product id, null when the rows in use have none.
    template <typename Table>
    static const Model *find(const Table &table, quint16 productId)
    {
        const QList<Model> &replaced = rows();
        const auto lookIn = [productId](const auto &list) -> const Model * {
            for (const Model &m : list) {
                if (m.productId == productId)
                    return &m;
            }
            return nullptr;
        };
        return replaced.isEmpty() ? lookIn(table) : lookIn(replaced);
    }
};

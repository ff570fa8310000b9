#pragma once

#include "document/PageSet.h"
#include "pages/PageContext.h"
#include "report/Section.h"

#include <array>
#include <memory>

namespace irvalta::pages {

// The program's report pages: one instance of every page class that
// exists, made when the registry is made and kept as long as it lives. The
// page classes are the table in PageRegistry.cpp and, for the column-count
// families, the rows of each family's layout table; the composition asks for
// pages by PageClass and leaves out those the registry does not have.
class PageRegistry : public document::PageSet {
public:
    using Pages = std::array<std::unique_ptr<report::Section>, document::kPageClassCount>;

    // `context` is copied into every page; its references must outlive the
    // registry.
    explicit PageRegistry(const PageContext &context);
    ~PageRegistry() override;

    report::Section *page(document::PageClass page) override;
    // Whether the program has the page class.
    static bool has(document::PageClass page);

private:
    Pages m_pages;
};

} // namespace irvalta::pages

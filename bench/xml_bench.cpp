// The XML element tree against libxml2: parse a 1 MB configuration document,
// walk every element and write it out again.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "runtime/mutex.h"
#include "runtime/xml.h"

namespace {

// The constructor of this namespace-scope object clears the flag during static initialisation,
// before a benchmark is timed.
struct locks_on {
    locks_on() { mutexes_disabled = false; }
} const switch_locks_on;

// About 1 MB: rows of a configuration export with attributes and escaped text.
const std::string& config_document()
{
    // Built on the first call and kept, so both benchmarks parse the same bytes and neither times
    // the building.
    static std::string doc;
    if (doc.empty()) {
        doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Config>";
        // The size is tested before each row, so the last row may carry the text past 1,000,000
        // bytes.
        for (int i = 0; doc.size() < 1000000; i++) {
            std::string n = std::to_string(i);
            doc += "<SetEntry table=\"extensions\" id=\"" + n + "\"><name>Ext " + n +
                   " &amp; &quot;desk&quot;</name><number>" + n + "</number><mailbox/>"
                   "<note>call &lt;sip:" + n + "@example.com&gt;</note></SetEntry>";
        }
        doc += "</Config>";
    }
    return doc;
}

// Builds a second tree from the first, two levels deep: rows under the root, fields under each
// row. Only table, id and the fields' names and text are carried over, so a new attribute in
// config_document needs a line here too.
str rewrite(const str& text)
{
    xml_tag root(text, 1);
    xml_tag out(false);
    out.set_name(root.name());
    str rows = root.content();
    // Nothing else in the loop shortens rows, so it ends only because xml_next_element takes the
    // element it returns off the front.
    while (!rows.empty()) {
        xml_tag row(xml_next_element(rows), 0);
        xml_tag copy(false);
        copy.set_name(row.name());
        copy.add_attribute("table", row.attribute("table"));
        copy.add_attribute("id", row.attribute("id"));
        str fields = row.content();
        while (!fields.empty()) {
            xml_tag field(xml_next_element(fields), 0);
            copy.add_child(xml_tag(field.name(), field.text()));
        }
        out.add_child(copy);
    }
    return out.to_text(true);
}

void BM_xml_parse_rewrite_1mb(benchmark::State& state)
{
    const std::string& doc = config_document();
    // Made once outside the loop, so the conversion from std::string is not timed.
    str text(doc.data(), (int)doc.size());
    for (auto _ : state) {
        str written = rewrite(text);
        benchmark::DoNotOptimize(written.block);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)doc.size());
}

void BM_xml_parse_rewrite_1mb_peer(benchmark::State& state)
{
    const std::string& doc = config_document();
    for (auto _ : state) {
        xmlDocPtr parsed = xmlReadMemory(doc.data(), (int)doc.size(), "config.xml", "utf-8", XML_PARSE_NONET);
        xmlChar* written = nullptr;
        int size = 0;
        // libxml2 allocates the output buffer; it and the tree are released in every iteration, or
        // memory would grow with the iteration count.
        xmlDocDumpMemory(parsed, &written, &size);
        benchmark::DoNotOptimize(written);
        xmlFree(written);
        xmlFreeDoc(parsed);
    }
    // Counts input bytes, as the other benchmark does, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * (int64_t)doc.size());
}

BENCHMARK(BM_xml_parse_rewrite_1mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xml_parse_rewrite_1mb_peer)->Unit(benchmark::kMillisecond);

} // namespace

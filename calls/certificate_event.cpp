// calls/certificate_event.cpp -- ReportRejectedCertificate: a TLS peer
// presented a certificate that failed verification; it waits in the
// certificate list for an administrator to approve it.
#include "calls/system_events.h"

#include <vector>

#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

namespace certificate_event {

// Any peer can present a new certificate on every connection: without a bound
// the rejected rows (and their files) would grow for ever.
const int rejected_rows_kept = 1000;

bool is_rejected_type(const str& type)
{
    return type == "rc" || type == "rs";
}

// The rejected rows, lowest (oldest) id first.
std::vector<int> rejected_rows()
{
    std::vector<int> out;
    for (const auto& row : certificates.rows)
        if (is_rejected_type(certificates.get(row.first, column::type)))
            out.push_back(row.first);
    return out;
}

}  // namespace certificate_event

void soap_report_rejected_certificate(const str& content)
{
    expect_ctrl_run_mutex();
    bus_fields f(content);
    str subject = f.get("Subject");
    str type = f.get("Type");
    if (certificates.find_row_2(column::subject, subject, column::type, type) != 0)
        return;
    if (log_enabled(13, 6))
        log_message(13, 6,
                    str::format("Adding rejected certificate for %s to the certificate list for manual approval",
                                subject),
                    str::null);
    std::vector<int> rejected = certificate_event::rejected_rows();
    // One goes for the new one; more when a restored list held more already.
    for (size_t i = 0; rejected.size() - i >= (size_t)certificate_event::rejected_rows_kept; i++) {
        int oldest = rejected[i];
        if (log_enabled(13, 4))
            log_message(13, 4,
                        str::format("Certificate list holds %d rejected certificates: the one for %s makes way",
                                    certificate_event::rejected_rows_kept, certificates.get(oldest, column::subject)),
                        str::null);
        certificates.delete_row(oldest);
    }
    int row = certificates.new_row(false);
    if (row == 0)
        return;
    certificates.set(row, column::public_, f.get("Certificate"), false, false);
    certificates.set(row, column::subject, subject, false, false);
    certificates.set(row, column::type, type, true, false);
}

// standins/reports.cpp -- the reports of email/ until they land (see the
// header).
#include "standins/reports.h"

#include "runtime/log.h"

// Reduces a performance report to one log line. send_performance_email runs is_bmp over its four
// images and logs the count beside the recipients and the image sizes.
static bool is_bmp(const str& image)
{
    return image.length() >= 2 && image.at(0) == 'B' && image.at(1) == 'M';
}

void send_performance_email(const str& recipients, const str& performance_image, const str& calls_image,
                            const str& registrations_image, const str& statistics_image)
{
    // Leaves before the images are examined when the line would not be logged.
    if (!log_enabled(0, 8))
        return;
    int bmp_files = 0;
    // Pointers let the loop visit the four images without copying them.
    for (const str* image : {&performance_image, &calls_image, &registrations_image, &statistics_image})
        bmp_files += is_bmp(*image) ? 1 : 0;
    log_message(0, 8,
                str::format("Stand-in called: send_performance_email to %s, %d BMP files of %d, %d, %d and %d bytes",
                            recipients, bmp_files, performance_image.length(), calls_image.length(),
                            registrations_image.length(), statistics_image.length()),
                str::null);
}

// tests/common/email_record.h -- the mail that the email code queued in a
// working directory's spool (spool/*.msg, in the order queued), as records
// and as one line per message: "to=<To>", "subject=<Subject>", "body=<body>"
// TAB-separated, the body's line breaks (wrapping) turned into blanks. A
// daemon without an email server keeps its mail in the spool.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/encoding.h"

struct spooled_mail {
    std::string file;    // name in spool/
    std::string from, to, subject, content_type, transfer_encoding;
    std::string body;    // as queued
};

inline std::vector<spooled_mail> spooled_mails(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir((dir + "/spool").c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".msg")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<spooled_mail> out;
    for (const std::string& n : names) {
        std::ifstream in(dir + "/spool/" + n, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        spooled_mail m;
        m.file = n;
        size_t end = text.find("\r\n\r\n");
        std::string head = text.substr(0, end);
        m.body = end == std::string::npos ? "" : text.substr(end + 4);
        for (size_t at = 0; at < head.size();) {
            size_t eol = head.find("\r\n", at);
            std::string line = head.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
            at = eol == std::string::npos ? head.size() : eol + 2;
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            std::string value = line.substr(line.find_first_not_of(' ', colon + 1) == std::string::npos
                                                ? line.size()
                                                : line.find_first_not_of(' ', colon + 1));
            if (name == "From")
                m.from = value;
            else if (name == "To")
                m.to = value;
            else if (name == "Subject")
                m.subject = value;
            else if (name == "Content-Type")
                m.content_type = value;
            else if (name == "Content-Transfer-Encoding")
                m.transfer_encoding = value;
        }
        out.push_back(m);
    }
    return out;
}

// The body with each CR LF (or lone CR or LF) as one blank, trailing ones dropped.
inline std::string unwrapped(const std::string& body)
{
    std::string out;
    for (size_t i = 0; i < body.size(); i++) {
        if (body[i] == '\r' || body[i] == '\n') {
            if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                i++;
            out += ' ';
        } else {
            out += body[i];
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

inline std::vector<std::string> email_record_lines(const std::string& dir)
{
    std::vector<std::string> out;
    for (const spooled_mail& m : spooled_mails(dir))
        out.push_back("to=" + m.to + "\tsubject=" + m.subject + "\tbody=" + unwrapped(m.body));
    return out;
}

// Removes the queued mail (the spool's counter stays).
inline void clear_spooled_mails(const std::string& dir)
{
    for (const spooled_mail& m : spooled_mails(dir))
        remove((dir + "/spool/" + m.file).c_str());
}

// The text of a mail queued with base64 transfer encoding (a page mail).
inline std::string spooled_mail_page(const spooled_mail& m)
{
    str page = base64_decode(str(m.body.data(), (int)m.body.size()));
    return std::string(page.data() ? page.data() : "", (size_t)page.length());
}

#pragma once

#include <QString>
#include <QStringList>

// Builds a link address (URL) from its parts, as the External Link dialog
// does: a resource type, the fields that type uses, nothing escaped or
// trimmed.
struct LinkAddress {
    enum Type { Http, Ftp, Gopher, MailTo, News, Telnet, Wais, File, Nntp, Other };

    Type type = Http;
    QString otherScheme; // rt_othertext
    QString address, path, file, tag, port, index, resource, typeCode, selector;
    QString email, logon, password, newsgroup;

    QString assemble() const;

    // The objectNames of the fields the type enables (the URL box is always
    // enabled; el_index and el_resource never are).
    static QStringList enabledFields(Type type);
    // All field objectNames that follow the type.
    static QStringList allFields();
};

/*
 * Assembles a link address from its parts according to its type, and names the dialog fields each
 * type uses. Each type picks a scheme, a separator and its own arrangement of parts. An empty port
 * or tag is left out together with its ':' or '#', and every other part is joined exactly as it
 * stands.
 */
#include "generators/LinkAddress.h"

QString LinkAddress::assemble() const
{
    // Indexed by Type, in the same order from Http to Nntp. Other never indexes it and takes
    // otherScheme instead, so there is no entry for it.
    static const char *schemes[] = {"http", "ftp", "gopher", "mailto", "news", "telnet", "wais", "file", "nntp"};
    const QString scheme = type == Other ? otherScheme : QString::fromLatin1(schemes[type]);
    const QString sep = (type == MailTo || type == News || type == Other) ? QStringLiteral(":") : QStringLiteral("://");
    const QString hostPort = address + (port.isEmpty() ? QString() : QLatin1Char(':') + port);
    const QString fragment = tag.isEmpty() ? QString() : QLatin1Char('#') + tag;
    QString rest;
    switch (type) {
    case Http:
    case Ftp:
    case File: rest = hostPort + QLatin1Char('/') + path + QLatin1Char('/') + file + fragment; break;
    // Unlike the three cases above, no slash is put between path and file.
    case Nntp: rest = hostPort + QLatin1Char('/') + path + file + fragment; break;
    case Gopher: rest = hostPort + QLatin1Char('/') + typeCode + selector + QLatin1Char('/') + resource; break;
    case MailTo: rest = email; break;
    case News: rest = newsgroup; break;
    case Wais: rest = hostPort + QStringLiteral("//") + path; break;
    case Telnet: rest = logon + QLatin1Char(':') + password + QLatin1Char('@') + hostPort; break;
    case Other: break;
    }
    return scheme + sep + rest;
}

// Gopher and Wais list el_typecode, although Wais never uses typeCode in assemble().
QStringList LinkAddress::enabledFields(Type type)
{
    switch (type) {
    case Http:
    case Ftp:
    case File:
    case Nntp: return {"el_address", "el_path", "el_file", "el_tag", "el_port"};
    case Gopher: return {"el_address", "el_path", "el_port", "el_typecode", "el_selectorstring"};
    case MailTo: return {"el_emailaddress"};
    case News: return {"el_newsgroup"};
    case Telnet: return {"el_address", "el_port", "el_logonname", "el_password"};
    case Wais: return {"el_address", "el_path", "el_port", "el_typecode"};
    case Other: return {"rt_othertext"};
    }
    return {};
}

QStringList LinkAddress::allFields()
{
    return {"el_address",  "el_path",     "el_file",           "el_tag",          "el_port",
            "el_index",    "el_resource", "el_typecode",       "el_selectorstring", "el_emailaddress",
            "el_logonname", "el_password", "el_newsgroup",     "rt_othertext"};
}

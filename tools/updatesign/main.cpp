// varno-sign-update: writes the signed update manifest ("Update.inf") of a release folder, or
// makes a new signing key.
//
//   varno-sign-update --new-key release.key
//   varno-sign-update --key release.key --version 2017.1 --base-url http://host/update/GS/files/
//                     [--note "line"]... [--output Update.inf] FOLDER

#include "UpdateSigning.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Prints the message to standard error and gives exit code 2 for every failure.
int failWith(const QString &text)
{
    std::fprintf(stderr, "varno-sign-update: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Signs the update manifest of a release folder."_s);
    parser.addHelpOption();
    const QCommandLineOption newKey(u"new-key"_s, u"Write a new signing key to <file> and print its public key."_s,
                                    u"file"_s);
    const QCommandLineOption key(u"key"_s, u"The signing key file."_s, u"file"_s);
    const QCommandLineOption version(u"version"_s, u"The release version, major.minor."_s, u"version"_s);
    const QCommandLineOption baseUrl(u"base-url"_s, u"Address the folder's files are served from."_s, u"url"_s);
    const QCommandLineOption note(u"note"_s, u"A release-note line (repeatable)."_s, u"text"_s);
    const QCommandLineOption output(u"output"_s, u"Write the manifest here instead of to standard output."_s,
                                    u"file"_s);
    parser.addOptions({newKey, key, version, baseUrl, note, output});
    parser.addPositionalArgument(u"folder"_s, u"The release folder (its files, not sub-folders)."_s);
    parser.process(app);

    // Key creation exits here, so the other options and the folder are not checked. The public key
    // is printed as 64 hex digits.
    if (parser.isSet(newKey)) {
        QByteArray seed;
        QString error;
        if (!UpdateSigning::writeNewSeedFile(parser.value(newKey), &seed, &error))
            return failWith(error);
        std::printf("%s\n", UpdateSigning::publicKey(seed).toHex().constData());
        return 0;
    }

    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1 || !parser.isSet(key) || !parser.isSet(version) || !parser.isSet(baseUrl))
        return failWith(u"needs --key, --version, --base-url and one folder (see --help)"_s);
    // Accepts one to nine digits, optionally followed by a dot and one to nine more. For example,
    // "2017.1" and "2017" pass, while "2017.1.2" and "v2017" fail.
    static const QRegularExpression versionForm(u"^\\d{1,9}(\\.\\d{1,9})?$"_s);
    if (!versionForm.match(parser.value(version)).hasMatch())
        return failWith(u"the version must be major.minor, such as 2017.1"_s);
    UpdateSigning::Release release;
    release.version = parser.value(version);
    for (const QString &line : parser.values(note)) {
        // The manifest is line-based, so a note holding a line break would add lines of its own.
        // Each note must therefore be one line.
        if (line.contains(u'\n') || line.contains(u'\r'))
            return failWith(u"a note is one line; give --note once per line"_s);
        release.notes.append(line);
    }
    QString error;
    // readSeedFile puts its reason in error. The same string is then reused for describeFolder.
    const QByteArray seed = UpdateSigning::readSeedFile(parser.value(key), &error);
    if (seed.isEmpty())
        return failWith(error);
    if (!UpdateSigning::describeFolder(folders.first(), parser.value(baseUrl), release.files, &error))
        return failWith(error);
    // File names go unencoded into the F lines, so the same one-line rule holds for them.
    // Addresses are percent-encoded and need no check.
    for (const UpdateSigning::ReleaseFile &file : release.files) {
        if (file.name.contains(u'\n') || file.name.contains(u'\r'))
            return failWith(u"%1: a file name cannot hold a line break"_s.arg(file.name));
    }
    // The seed read above is 32 bytes, so sign returns the body followed by its signature.
    const QByteArray manifest = UpdateSigning::sign(UpdateSigning::manifestBody(release), seed);

    if (!parser.isSet(output)) {
        std::fwrite(manifest.constData(), 1, size_t(manifest.size()), stdout);
        return 0;
    }
    // QSaveFile writes to a temporary file and replaces the output only when commit succeeds. A
    // failed run therefore leaves an existing manifest as it was.
    QSaveFile file(parser.value(output));
    if (!file.open(QIODevice::WriteOnly) || file.write(manifest) != manifest.size() || !file.commit())
        return failWith(u"%1: %2"_s.arg(parser.value(output), file.errorString()));
    return 0;
}

#pragma once

// A certificate authority made at test time with libcrypto: an EC P-256 CA and
// leaves signed by it, as PEM files in a temporary folder that goes with the
// object. Nothing binary is kept in the repository.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace webmoortest {

struct PemPair
{
    std::string certificate;
    std::string key;
};

class TestCa
{
public:
    TestCa()
    {
        static std::atomic<int> counter{0};
        m_folder = std::filesystem::temp_directory_path() /
                   ("webmoor_ca_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_folder);
        m_caKey = EVP_EC_gen("P-256");
        m_ca = MakeCertificate("Webmoor Test CA", m_caKey, nullptr, nullptr, true, {}, 1);
        m_caPath = Write("ca.pem", m_ca, nullptr).certificate;
        m_localhost = MakeLeaf("localhost", {"DNS:localhost", "IP:127.0.0.1"});
    }

    ~TestCa()
    {
        X509_free(m_ca);
        EVP_PKEY_free(m_caKey);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const std::string& CaPath() const { return m_caPath; }
    // The leaf for "localhost" and 127.0.0.1.
    const PemPair& Localhost() const { return m_localhost; }

    // A further leaf with the given subject alternative names ("DNS:name",
    // "IP:address"); selfSigned leaves the CA out of its chain.
    PemPair MakeLeaf(const std::string& commonName, const std::vector<std::string>& names, bool selfSigned = false)
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* leaf = selfSigned ? MakeCertificate(commonName, key, nullptr, nullptr, false, names, ++m_serial)
                                : MakeCertificate(commonName, key, m_ca, m_caKey, false, names, ++m_serial);
        PemPair pair = Write(commonName + "_" + std::to_string(m_serial), leaf, key);
        X509_free(leaf);
        EVP_PKEY_free(key);
        return pair;
    }

private:
    static void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer ? issuer : certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (extension) {
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }

    static X509* MakeCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                                 bool isCa, const std::vector<std::string>& names, long serial)
    {
        X509* certificate = X509_new();
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 7L * 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
        X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
        AddExtension(certificate, issuer, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "CA:FALSE");
        AddExtension(certificate, issuer, NID_key_usage,
                     isCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
        AddExtension(certificate, issuer, NID_subject_key_identifier, "hash");
        if (!isCa) {
            AddExtension(certificate, issuer, NID_ext_key_usage, "serverAuth");
            std::string list;
            for (const std::string& entry : names)
                list += (list.empty() ? "" : ",") + entry;
            if (!list.empty())
                AddExtension(certificate, issuer, NID_subject_alt_name, list);
        }
        X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
        return certificate;
    }

    PemPair Write(const std::string& stem, X509* certificate, EVP_PKEY* key)
    {
        PemPair pair;
        pair.certificate = (m_folder / (stem + ".crt.pem")).string();
        if (FILE* file = std::fopen(pair.certificate.c_str(), "w")) {
            PEM_write_X509(file, certificate);
            std::fclose(file);
        }
        if (key) {
            pair.key = (m_folder / (stem + ".key.pem")).string();
            if (FILE* file = std::fopen(pair.key.c_str(), "w")) {
                PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
                std::fclose(file);
            }
        }
        return pair;
    }

    std::filesystem::path m_folder;
    EVP_PKEY* m_caKey = nullptr;
    X509* m_ca = nullptr;
    std::string m_caPath;
    PemPair m_localhost;
    long m_serial = 1;
};

} // namespace webmoortest

// certstore: makes the machine trust a test certificate authority, and
// forgets it again, in the local machine's "Root" store.
//   certstore add FILE.der      adds the DER certificate to the store
//   certstore remove FILE.der   deletes every copy of it from the store
//   certstore has FILE.der      prints "copies <n>"
// Exit code 0 on success, 1 when the store or the file failed, 2 on bad use.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wincrypt.h>

namespace {

const DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

bool readFile(const char* path, BYTE* data, DWORD& size)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    size = static_cast<DWORD>(fread(data, 1, size, f));
    bool whole = feof(f) != 0 || fgetc(f) == EOF;
    fclose(f);
    return whole && size > 0;
}

// A registry store writes its changes when it is committed or closed; Wine
// keeps a store that a deletion went through open after its last close, so
// the changes are committed first.
int closeStore(HCERTSTORE store)
{
    if (CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr) && CertCloseStore(store, 0))
        return 0;
    fprintf(stderr, "cannot save the store: error %lu\n", GetLastError());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* command = argv[1];
    static BYTE der[65536];
    DWORD size = sizeof der;
    if (!readFile(argv[2], der, size)) {
        fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
    if (!root) {
        fprintf(stderr, "cannot open the Root store: error %lu\n", GetLastError());
        return 1;
    }
    if (strcmp(command, "add") == 0) {
        if (!CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der, size, CERT_STORE_ADD_REPLACE_EXISTING,
                                              nullptr)) {
            fprintf(stderr, "cannot add the certificate: error %lu\n", GetLastError());
            return 1;
        }
        return closeStore(root);
    }
    PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der, size);
    if (!wanted) {
        fprintf(stderr, "not a DER certificate: error %lu\n", GetLastError());
        return 1;
    }
    bool remove = strcmp(command, "remove") == 0;
    if (!remove && strcmp(command, "has") != 0)
        return 2;
    int copies = 0;
    PCCERT_CONTEXT found = nullptr;
    // Deleting frees the context it is given, so each deletion searches anew.
    while ((found = CertFindCertificateInStore(root, kEncoding, 0, CERT_FIND_EXISTING, wanted,
                                               remove ? nullptr : found))) {
        ++copies;
        if (remove && !CertDeleteCertificateFromStore(found)) {
            fprintf(stderr, "cannot delete the certificate: error %lu\n", GetLastError());
            return 1;
        }
    }
    if (!remove)
        printf("copies %d\n", copies);
    return closeStore(root);
}

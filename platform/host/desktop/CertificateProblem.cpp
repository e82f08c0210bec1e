/*
 * Maps OpenSSL's verification codes to a short sentence for the player.
 */
#include "host/desktop/CertificateProblem.h"

#include <openssl/x509_vfy.h>

std::string describeCertificateProblem(long verifyResult) {
    switch (verifyResult) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "The server's certificate is for another address";
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "The server's certificate has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "The server's certificate is not valid yet";
    // These codes share one cause: the chain does not lead to an issuer known here.
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return "The server's certificate is not from anyone trusted";
    // Codes without a case of their own, X509_V_OK included, also get a sentence, so the result is
    // never empty.
    default:
        return "The server's certificate was refused";
    }
}

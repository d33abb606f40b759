#pragma once

// The plain functions of libcrypto are used because, unlike the EVP interface, they need no providers, no
// configuration and no process-wide set-up inside the host.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/aes.h>
#include <openssl/blowfish.h>
#include <openssl/cast.h>
#include <openssl/des.h>
#include <openssl/md5.h>
#include <openssl/rc4.h>
#include <openssl/sha.h>

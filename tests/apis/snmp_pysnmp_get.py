#!/usr/bin/python3
"""One SNMPv1 GetRequest made and its answer read by pysnmp, a second reader
beside net-snmp's. Usage: snmp_pysnmp_get.py PORT COMMUNITY OID...
Prints "OID = VALUE" for each binding of the answer, or "no answer"."""
import socket
import sys

from pyasn1.codec.ber import decoder, encoder
from pysnmp.proto import api

port, community, oids = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
v1 = api.protoModules[api.protoVersion1]
pdu = v1.GetRequestPDU()
v1.apiPDU.setDefaults(pdu)
v1.apiPDU.setVarBinds(pdu, [(oid, v1.Null('')) for oid in oids])
message = v1.Message()
v1.apiMessage.setDefaults(message)
v1.apiMessage.setCommunity(message, community)
v1.apiMessage.setPDU(message, pdu)

s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(5)
s.sendto(encoder.encode(message), ('127.0.0.1', port))
try:
    data, _ = s.recvfrom(65535)
except socket.timeout:
    print('no answer')
    sys.exit(0)
answer, rest = decoder.decode(data, v1.Message())
if rest:
    print('trailing bytes: %d' % len(rest))
answer_pdu = v1.apiMessage.getPDU(answer)
print('community = %s' % v1.apiMessage.getCommunity(answer).prettyPrint())
print('request-id equal = %s' % (v1.apiPDU.getRequestID(answer_pdu) == v1.apiPDU.getRequestID(pdu)))
for oid, value in v1.apiPDU.getVarBinds(answer_pdu):
    print('%s = %s' % (oid.prettyPrint(), value.prettyPrint()))

# tests/common/perl/sip_datagrams.pm -- what the Net::SIP scripts of the tests
# share: the next SIP message that comes to a plain UDP socket.
package sip_datagrams;
use strict;
use warnings;
use Exporter 'import';
use Net::SIP::Request;
use Net::SIP::Response;
use Net::SIP::Packet;

our @EXPORT = qw(next_packet);

# The next datagram that arrives within 0.2 s, parsed by Net::SIP; undef
# when none came or it is no SIP message.
sub next_packet {
    my ($socket) = @_;
    my $ready = '';
    vec($ready, fileno($socket), 1) = 1;
    return undef unless select(my $r = $ready, undef, undef, 0.2);
    my $data;
    defined $socket->recv($data, 65535) or return undef;
    return eval { Net::SIP::Packet->new($data) };
}

1;

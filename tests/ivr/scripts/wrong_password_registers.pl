#!/usr/bin/perl
# A phone that guesses a password, played with Net::SIP's messages over a
# plain UDP socket bound to a loopback address of its own: rounds of a
# REGISTER of the user, and when the answer is a Digest challenge, the
# REGISTER again with the challenge answered by the wrong password. One line
# a round on standard output: the code of the first answer and of the
# second ("none" when nothing came within 4 s).
#
# wrong_password_registers.pl local_address local_port server_port user password rounds
use strict;
use warnings;
use IO::Socket::INET;
use Socket qw(sockaddr_in inet_aton);
use Net::SIP::Request;
use Net::SIP::Response;
use Net::SIP::Packet;
use FindBin;
use lib "$FindBin::Bin/../../common/perl";
use sip_datagrams;

my ($address, $local_port, $server_port, $user, $password, $rounds) = @ARGV;
die "usage\n" unless defined $rounds;

my $socket = IO::Socket::INET->new(Proto => 'udp', LocalAddr => $address, LocalPort => $local_port)
    or die "socket: $!\n";
my $server = sockaddr_in($server_port, inet_aton('127.0.0.1'));

sub register_request {
    my ($call_id, $cseq) = @_;
    my %header = (
        via => sprintf('SIP/2.0/UDP %s:%d;branch=z9hG4bK%08x;rport', $address, $local_port, int(rand(2**32))),
        from => "<sip:$user\@localhost>;tag=g$call_id",
        to => "<sip:$user\@localhost>",
        'call-id' => $call_id,
        cseq => "$cseq REGISTER",
        contact => "<sip:$user\@$address:$local_port>",
        'max-forwards' => 70,
        expires => 60,
    );
    return Net::SIP::Request->new('REGISTER', 'sip:localhost', \%header, '');
}

# The final answer to the request of the Call-ID and CSeq; undef after 4 s.
sub final_answer {
    my ($call_id, $cseq) = @_;
    my $deadline = time() + 4;
    while (time() < $deadline) {
        my $packet = next_packet($socket) or next;
        next unless $packet->is_response;
        next if $packet->callid ne $call_id || $packet->cseq ne "$cseq REGISTER" || $packet->code < 200;
        return $packet;
    }
    return undef;
}

for my $round (1 .. $rounds) {
    my $call_id = sprintf('guess-%d-%08x', $round, int(rand(2**32)));
    $socket->send(register_request($call_id, 1)->as_string, 0, $server);
    my $challenge = final_answer($call_id, 1);
    my $line = $challenge ? $challenge->code : 'none';
    if ($challenge && $challenge->code == 401) {
        my $answer = register_request($call_id, 2);
        $answer->authorize($challenge, [$user, $password]);
        $socket->send($answer->as_string, 0, $server);
        my $final = final_answer($call_id, 2);
        $line .= ' ' . ($final ? $final->code : 'none');
    }
    print "$line\n";
}
exit 0;

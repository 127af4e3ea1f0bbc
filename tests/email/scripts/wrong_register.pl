#!/usr/bin/perl
# A phone that guesses a password, played with Net::SIP's messages over a
# plain UDP socket from a given local address: REGISTER, and for every
# Digest challenge the same REGISTER again answered with the wrong password,
# a new Call-ID for each round. Prints one line per final answer ("answer
# <code>") and stops with "silent" once a REGISTER gets no answer within two
# seconds (the address is blocked), or after the given number of rounds.
#
# wrong_register.pl local_address server_port user password rounds
use strict;
use warnings;
use IO::Socket::INET;
use Socket qw(pack_sockaddr_in inet_aton);
use Net::SIP::Request;
use Net::SIP::Packet;
use Net::SIP::Response;

$| = 1;
my ($address, $server_port, $user, $password, $rounds) = @ARGV;
die "usage\n" unless defined $rounds;

my $socket = IO::Socket::INET->new(Proto => 'udp', LocalAddr => $address, LocalPort => 0) or die "socket: $!\n";
my $port = $socket->sockport;
my $server = pack_sockaddr_in($server_port, inet_aton('127.0.0.1'));

sub register_request {
    my ($call_id, $cseq) = @_;
    my %header = (
        via => sprintf('SIP/2.0/UDP %s:%d;branch=z9hG4bK%08x;rport', $address, $port, int(rand(2**32))),
        from => "<sip:$user\@localhost>;tag=g$call_id",
        to => "<sip:$user\@localhost>",
        'call-id' => "guess-$call_id\@$address",
        cseq => "$cseq REGISTER",
        contact => "<sip:$user\@$address:$port>",
        'max-forwards' => 70,
        expires => 60,
    );
    return Net::SIP::Request->new('REGISTER', 'sip:localhost', \%header, '');
}

# The final answer to what was sent, undef after two seconds of silence.
sub final_answer {
    my $deadline = time() + 2;
    while (time() <= $deadline) {
        my $ready = '';
        vec($ready, fileno($socket), 1) = 1;
        next unless select(my $r = $ready, undef, undef, 0.2);
        my $data;
        defined $socket->recv($data, 65535) or next;
        my $packet = eval { Net::SIP::Packet->new($data) } or next;
        return $packet if $packet->is_response && $packet->code >= 200;
    }
    return undef;
}

for my $round (1 .. $rounds) {
    my $cseq = 1;
    my $request = register_request($round, $cseq);
    $socket->send($request->as_string, 0, $server);
    my $answer = final_answer();
    while (defined $answer && ($answer->code == 401 || $answer->code == 407) && $cseq < 3) {
        $cseq++;
        my $next = register_request($round, $cseq);
        $next->authorize($answer, [$user, $password]);
        $socket->send($next->as_string, 0, $server);
        $answer = final_answer();
        last if defined $answer && $answer->code == 401 && !defined $answer->get_header('www-authenticate');
    }
    if (!defined $answer) {
        print "silent\n";
        exit 0;
    }
    print "answer " . $answer->code . "\n";
}
exit 1;

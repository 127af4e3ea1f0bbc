#!/usr/bin/perl
# A phone that registers a binding for a user (answering a Digest challenge
# when one comes) and then takes every NOTIFY sent to it, played with
# Net::SIP's messages over a plain UDP socket: each NOTIFY is answered 200
# and written to the output folder as notify-<n>.txt (its Content-Type
# header, a blank line, the body), under a temporary name renamed after, so
# a reader never sees half of it. It stops when the folder holds a file
# named "stop" or after the given seconds; its exit code is 0 when the
# registration was taken.
#
# directory_phone.pl local_port server_port user password seconds folder
use strict;
use warnings;
use IO::Socket::INET;
use Net::SIP::Request;
use Net::SIP::Response;
use Net::SIP::Packet;
use FindBin;
use lib "$FindBin::Bin/../../common/perl";
use sip_datagrams;

my ($local_port, $server_port, $user, $password, $seconds, $folder) = @ARGV;
die "usage\n" unless defined $folder;

my $socket = IO::Socket::INET->new(Proto => 'udp', LocalAddr => '127.0.0.1', LocalPort => $local_port,
                                   PeerAddr => '127.0.0.1', PeerPort => $server_port) or die "socket: $!\n";
my $tag = sprintf('d%08x', int(rand(2**32)));
my $call_id = sprintf('directory-%08x@127.0.0.1', int(rand(2**32)));
my $cseq = 1;

sub register_request {
    my %header = (
        via => sprintf('SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%08x;rport', $local_port, int(rand(2**32))),
        from => "<sip:$user\@localhost>;tag=$tag",
        to => "<sip:$user\@localhost>",
        'call-id' => $call_id,
        cseq => "$cseq REGISTER",
        contact => "<sip:$user\@127.0.0.1:$local_port>",
        'max-forwards' => 70,
        expires => 300,
    );
    return Net::SIP::Request->new('REGISTER', 'sip:localhost', \%header, '');
}

sub write_file {
    my ($name, $text) = @_;
    open(my $out, '>', "$folder/$name.tmp") or die "$name: $!\n";
    binmode $out;
    print $out $text;
    close $out;
    rename("$folder/$name.tmp", "$folder/$name") or die "$name: $!\n";
}

$socket->send(register_request()->as_string);
my $deadline = time() + $seconds;
my $notifies = 0;
my $registered = 0;
while (time() < $deadline && !-e "$folder/stop") {
    my $packet = next_packet($socket) or next;
    if ($packet->is_response) {
        next if $packet->cseq !~ /REGISTER/ || $packet->code < 200;
        if (($packet->code == 401 || $packet->code == 407) && $cseq == 1) {
            $cseq++;
            my $next = register_request();
            $next->authorize($packet, [$user, $password]);
            $socket->send($next->as_string);
            next;
        }
        if ($packet->code == 200 && !$registered) {
            $registered = 1;
            write_file('registered.txt', "200\n");
        }
        next;
    }
    if ($packet->method ne 'NOTIFY') {
        $socket->send($packet->create_response(200, 'OK')->as_string) unless $packet->method eq 'ACK';
        next;
    }
    $socket->send($packet->create_response(200, 'OK')->as_string);
    $notifies++;
    write_file("notify-$notifies.txt",
               'Content-Type: ' . ($packet->get_header('content-type') // '') . "\n\n" . ($packet->as_parts)[3]);
}
exit($registered ? 0 : 1);

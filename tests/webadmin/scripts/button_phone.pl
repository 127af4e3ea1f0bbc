#!/usr/bin/perl
# A phone that takes button lists: it registers a binding for a user with
# "Supported: buttons" (answering a Digest challenge when one comes), then
# answers 200 to every request sent to it and writes each MESSAGE and NOTIFY
# to the output folder as request-<n>.txt (the method, the headers
# Content-Type and Event, a blank line, the body), under a temporary name
# renamed after, so a reader never sees half of it. registered.txt tells that
# the registration was taken. It stops when the folder holds a file named
# "stop" or after the given seconds.
#
# button_phone.pl local_port server_port user domain password seconds folder
use strict;
use warnings;
use IO::Socket::INET;
use Net::SIP::Request;
use Net::SIP::Response;
use Net::SIP::Packet;
use FindBin;
use lib "$FindBin::Bin/../../common/perl";
use sip_datagrams;

my ($local_port, $server_port, $user, $domain, $password, $seconds, $folder) = @ARGV;
die "usage\n" unless defined $folder;

my $socket = IO::Socket::INET->new(Proto => 'udp', LocalAddr => '127.0.0.1', LocalPort => $local_port,
                                   PeerAddr => '127.0.0.1', PeerPort => $server_port) or die "socket: $!\n";
my $tag = sprintf('b%08x', int(rand(2**32)));
my $call_id = sprintf('buttons-%08x@127.0.0.1', int(rand(2**32)));
my $cseq = 1;

sub register_request {
    my %header = (
        via => sprintf('SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%08x;rport', $local_port, int(rand(2**32))),
        from => "<sip:$user\@$domain>;tag=$tag",
        to => "<sip:$user\@$domain>",
        'call-id' => $call_id,
        cseq => "$cseq REGISTER",
        contact => "<sip:$user\@127.0.0.1:$local_port>",
        'max-forwards' => 70,
        expires => 300,
        supported => 'buttons',
        'user-agent' => 'button-test-phone',
    );
    return Net::SIP::Request->new('REGISTER', "sip:$domain", \%header, '');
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
my $requests = 0;
my $registered = 0;
my %seen;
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
    next if $packet->method eq 'ACK';
    $socket->send($packet->create_response(200, 'OK')->as_string);
    next unless $packet->method eq 'MESSAGE' || $packet->method eq 'NOTIFY';
    # A resend of a request already answered is not a new one.
    my $transaction = ($packet->get_header('call-id') // '') . ' ' . $packet->cseq;
    next if $seen{$transaction}++;
    $requests++;
    write_file("request-$requests.txt",
               $packet->method . "\n"
               . 'Content-Type: ' . ($packet->get_header('content-type') // '') . "\n"
               . 'Event: ' . ($packet->get_header('event') // '') . "\n\n"
               . ($packet->as_parts)[3]);
}
exit($registered ? 0 : 1);
